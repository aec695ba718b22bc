#include "effect/shared/sixteen_bit_scale.h"

#include <algorithm>

namespace {

constexpr double FULL_SCALE = 32768.0;

}  // namespace

void ToSixteenBitScale(const juce::AudioBuffer<float>& buffer, std::vector<double>& input) {
  const int n = buffer.getNumSamples();
  input.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
  if (buffer.getNumChannels() < 1) return;
  const float* left = buffer.getReadPointer(0);
  const float* right = buffer.getNumChannels() >= 2 ? buffer.getReadPointer(1) : nullptr;
  for (int i = 0; i < n; ++i) {
    const float sample = right != nullptr ? 0.5f * (left[i] + right[i]) : left[i];
    input[static_cast<size_t>(i)] = static_cast<double>(sample) * FULL_SCALE;
  }
}
