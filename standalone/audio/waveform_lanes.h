#pragma once

#include <juce_graphics/juce_graphics.h>

// The lane of channel `channel` when `numChannels` waveforms share `area` from top to bottom; integer
// divisions give the lanes together exactly the area's height.
inline juce::Rectangle<int> WaveformLane(const juce::Rectangle<int>& area, int channel, int numChannels) {
  const int top = channel * area.getHeight() / numChannels;
  const int bottom = (channel + 1) * area.getHeight() / numChannels;
  return {area.getX(), area.getY() + top, area.getWidth(), bottom - top};
}
