/*
 * Converts sung doubles to host floats and fills the host's buffer with one voice on up to two
 * channels.
 */
#include "app/wrapper/host_samples.h"

#include <algorithm>
#include <cmath>

namespace {

// 16384 becomes 0.5 and -32768 becomes -1.
constexpr double FULL_SCALE = 32768.0;

}  // namespace

float ToHostSample(double sixteenBitSample) {
  // Tested first because clamp would let NaN through and turn an infinity into a full-scale
  // sample.
  if (!std::isfinite(sixteenBitSample)) return 0.0f;
  return std::clamp(static_cast<float>(sixteenBitSample / FULL_SCALE), -1.0f, 1.0f);
}

void WriteSungBlock(const std::vector<double>& sung, juce::AudioBuffer<float>& buffer) {
  const int n = buffer.getNumSamples();
  if (buffer.getNumChannels() < 1) return;
  // With 100 sung samples and a block of 128, 100 are converted and 28 cleared.
  const int count = static_cast<int>(std::min(sung.size(), static_cast<size_t>(std::max(n, 0))));
  float* first = buffer.getWritePointer(0);
  for (int i = 0; i < count; ++i) first[i] = ToHostSample(sung[static_cast<size_t>(i)]);
  if (count < n) {
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel) buffer.clear(channel, count, n - count);
  }
  if (buffer.getNumChannels() >= 2) buffer.copyFrom(1, 0, buffer, 0, 0, n);
}
