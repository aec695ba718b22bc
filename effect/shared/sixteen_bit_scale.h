#pragma once

// Samples cross into the singer on the 16-bit scale (full scale 32768), as doubles; app/wrapper/host_samples.h
// brings them back.

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

// The block's excitation input: channel 0 × 32768, or with two channels or more 0.5 × (channel 0 + channel 1)
// × 32768 with the sum taken in single precision; zeros without channels. Fills `input` with the block's length.
void ToSixteenBitScale(const juce::AudioBuffer<float>& buffer, std::vector<double>& input);
