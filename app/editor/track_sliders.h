#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pan slider of a track header: a bar filled from the centre to the thumb. Its text reads "L50", "C" or
// "R100".
class PanSlider : public juce::Slider {
 public:
  juce::String getTextFromValue(double value) override;
  void paint(juce::Graphics& g) override;
};

// The volume slider of a track header: a bar filled from the left to the thumb.
class VolumeSlider : public juce::Slider {
 public:
  void paint(juce::Graphics& g) override;
};

// Painting shared by both: the bar area and the thumb's x.
namespace TrackSliderPainting {

// The slider layout bounds narrowed by 2 pixels at top and bottom.
juce::Rectangle<int> BarArea(juce::Slider& slider);
// The slider's position for its current value on linear styles; 0 on the others.
float ThumbPosition(const juce::Slider& slider);
// The bar, the fill from `fillFrom` to the thumb, and the thumb.
void Paint(juce::Slider& slider, juce::Graphics& g, float fillFrom);

}  // namespace TrackSliderPainting
