/*
 * Takes the centre from the look-and-feel's own slider layout, not from the component's bounds, so
 * a text box beside the track does not shift the mark.
 */
#include "app/lanes/slider_centre_mark.h"

void FillSliderCentreMark(juce::Graphics& g, juce::Slider& slider) {
  juce::LookAndFeel& lf = slider.getLookAndFeel();
  const juce::Point<int> centre = lf.getSliderLayout(slider).sliderBounds.getCentre();
  const int diameter = lf.getSliderThumbRadius(slider) * 2;
  g.setColour(lf.findColour(21));
  if (slider.isVertical())
    g.fillRect(centre.x - diameter / 2, centre.y - 1, diameter, 2);
  else
    g.fillRect(centre.x - 1, centre.y - diameter / 2, 2, diameter);
}
