#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A zoom bar of the main panel: a rounded line along the slider with a thin thumb.
class ScaleBar : public juce::Slider {
 public:
  void paint(juce::Graphics& g) override;
};

// The plus (zoom in) or minus (zoom out) button beside a zoom bar, its icon in the theme's text colour.
class ScaleBarButton : public juce::DrawableButton {
 public:
  explicit ScaleBarButton(bool plus);

  // Rebuilds the icon in the current text colour and sets the button colour of the theme.
  void UpdateLookAndFeels();
  void lookAndFeelChanged() override { UpdateLookAndFeels(); }

  bool IsPlus() const { return plus_; }

 private:
  const bool plus_;
};
