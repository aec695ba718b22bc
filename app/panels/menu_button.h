#pragma once

// The plug-in editor's menu button; its owner sets the click action.

#include <juce_gui_basics/juce_gui_basics.h>

class MenuButton : public juce::DrawableButton {
 public:
  MenuButton() : juce::DrawableButton("menu button", juce::DrawableButton::ImageOnButtonBackground) {}

  void lookAndFeelChanged() override { UpdateLookAndFeel(); }
  // Tooltip "Menu", fill colour 15, the menu icon in the label text colour.
  void UpdateLookAndFeel();
};
