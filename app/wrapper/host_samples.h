#pragma once

// The engine sings on the 16-bit scale (full scale 32768) in doubles; hosts take floats in [-1, 1].

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

// One sung sample for the host: NaN and infinities become silence, the rest is scaled and clamped to [-1, 1].
float ToHostSample(double sixteenBitSample);

// A sung block into the host's buffer: channel 0 takes `sung` converted, a short block leaves zeros after it in
// every channel and a long one is cut; channel 1 becomes a copy of channel 0 and channels past the second are
// left alone. Nothing without channels.
void WriteSungBlock(const std::vector<double>& sung, juce::AudioBuffer<float>& buffer);
