#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

// A tab of a preference window's left-hand tab bar: a flat block in the look-and-feel's accent colour when shown
// and its base background colour otherwise, lighter (dark theme) or darker (light theme) under the mouse, with the
// tab's translated name at its left.
class PreferenceTabButton : public juce::TabBarButton {
 public:
  static constexpr int TAB_LENGTH = 30;
  // Under the mouse each channel moves this factor towards white (dark theme) or black (light theme).
  static constexpr double HIGHLIGHT_FACTOR = 1.1;

  PreferenceTabButton(const juce::String& name, juce::TabbedButtonBar& bar);

  // The fill of a tab whose plain colour is `base`: unchanged unless `highlighted`; alpha always kept.
  static juce::Colour FillColour(juce::Colour base, bool darkTheme, bool highlighted);

  void paint(juce::Graphics& g) override;
  int getBestTabLength(int depth) override;
};

// Colours a preference window's shortcut page: `background` behind it and its tree, `text` for its texts.
void ColourKeyMappingEditor(juce::KeyMappingEditorComponent& editor, juce::Colour background, juce::Colour text);
