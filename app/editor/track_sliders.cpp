#include "app/editor/track_sliders.h"

#include <algorithm>
#include <cmath>

namespace TrackSliderPainting {

juce::Rectangle<int> BarArea(juce::Slider& slider) {
  const juce::Rectangle<int> bounds = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds;
  return {bounds.getX(), bounds.getY() + 2, std::max(bounds.getWidth(), 0), std::max(bounds.getHeight() - 4, 0)};
}

float ThumbPosition(const juce::Slider& slider) {
  if (!slider.isHorizontal() && !slider.isVertical()) return 0.0f;
  return slider.getPositionOfValue(slider.getValue());
}

void Paint(juce::Slider& slider, juce::Graphics& g, float fillFrom) {
  const juce::Rectangle<float> area = BarArea(slider).toFloat();
  const float barHeight = area.getHeight() / 3.0f;
  const float barY = area.getY() + area.getHeight() / 3.0f;
  g.setColour(slider.getLookAndFeel().findColour(18));
  g.fillRect(area.getX(), barY, area.getWidth(), barHeight);

  const float thumb = ThumbPosition(slider);
  g.setColour(slider.findColour(juce::Slider::trackColourId));
  g.fillRect(std::min(fillFrom, thumb), barY, std::abs(thumb - fillFrom), barHeight);

  g.setColour(slider.getLookAndFeel().findColour(0));
  g.fillRect(thumb - 2.5f, area.getY(), 5.0f, area.getHeight());
}

}  // namespace TrackSliderPainting

juce::String PanSlider::getTextFromValue(double value) {
  // Half-way values round to even: 0.005 is centre, 0.015 is R2.
  const long long n = std::llrint(value * 100.0);
  if (n < 0) return "L" + juce::String(-n);
  if (n == 0) return "C";
  return "R" + juce::String(n);
}

void PanSlider::paint(juce::Graphics& g) {
  const juce::Rectangle<int> area = TrackSliderPainting::BarArea(*this);
  TrackSliderPainting::Paint(*this, g, static_cast<float>(area.getX()) + static_cast<float>(area.getWidth()) / 2.0f);
}

void VolumeSlider::paint(juce::Graphics& g) {
  TrackSliderPainting::Paint(*this, g, static_cast<float>(TrackSliderPainting::BarArea(*this).getX()));
}
