#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's look and feel: the light and dark colour themes, the application typeface and the widgets
// drawn in the house style. Message thread only.
class LookAndFeel_DW : public juce::LookAndFeel_V4 {
 public:
  // Dark when the setting "color_mode" is 0.
  LookAndFeel_DW();

  bool areScrollbarButtonsVisible() override;
  juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
  void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
  void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool isMouseOverBar,
                             juce::MenuBarComponent& menuBar) override;
  void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                    int buttonW, int buttonH, juce::ComboBox& box) override;
  void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
  void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
  void drawStretchableLayoutResizerBar(juce::Graphics& g, int width, int height, bool isVertical, bool isMouseOver,
                                       bool isMouseDragging) override;
  int getCallOutBoxBorderSize(const juce::CallOutBox& box) override;
  float getCallOutBoxCornerSize(const juce::CallOutBox& box) override;

  // Switches every themed colour to the dark or the light theme; nothing when that theme is already on.
  virtual void ChangeColourTheme(bool dark);

  // Serves the font file's typeface for the default sans-serif name; false, keeping JUCE's typeface, when the
  // file cannot be read or holds no font.
  bool LoadTypeface(const juce::File& fontFile);
  // Loads the first of the interface's font files that holds a font: the program's own, else the installed font
  // that draws the lyrics' scripts. False, keeping JUCE's typeface, when none does.
  bool LoadInterfaceTypeface();

  bool IsDark() const { return dark_; }

 private:
  void ApplyTheme();

  bool dark_;
  juce::Typeface::Ptr typeface_;
};
