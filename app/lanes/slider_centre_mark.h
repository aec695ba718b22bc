#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Fills the mark at the centre of a linear slider's track in colour 21: 2 pixels across the track and as long as
// the thumb's diameter. Drawn before the slider so that the thumb covers it.
void FillSliderCentreMark(juce::Graphics& g, juce::Slider& slider);
