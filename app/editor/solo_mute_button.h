#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The solo or mute switch of a track header: a rounded button lit amber (solo) or red (mute) while on, with
// its icon fitted inside.
class SoloMuteButton : public juce::DrawableButton {
 public:
  explicit SoloMuteButton(bool solo);

  void paint(juce::Graphics& g) override;
  juce::Rectangle<float> getImageBounds() const override;
  // Keeps the fixed colours whatever the theme.
  void lookAndFeelChanged() override {}

  bool IsSolo() const { return solo_; }

 private:
  const bool solo_;
};
