#pragma once

// Samples cross into and out of the singer on the 16-bit scale (full scale 32768), as doubles.

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

// The block's excitation input: channel 0 × 32768, or with two channels or more 0.5 × (channel 0 + channel 1)
// × 32768 with the sum taken in single precision; zeros without channels. Fills `input` with the block's length.
void ToSixteenBitScale(const juce::AudioBuffer<float>& buffer, std::vector<double>& input);

// The singer's output into the block: channel 0 takes output × 2^-15 clamped to [-1, 1] (NaN as -1), a short
// output leaves zeros after it in every channel, a long one is cut; channel 1 becomes a copy of channel 0 and
// channels past the second are left alone.
void FromSixteenBitScale(const std::vector<double>& output, juce::AudioBuffer<float>& buffer);

// One sample of the singer's output on the block's scale.
float FromSixteenBitSample(double sample);
