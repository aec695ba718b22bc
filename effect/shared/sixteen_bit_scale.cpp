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

float FromSixteenBitSample(double sample) {
  const auto value = static_cast<float>(sample / FULL_SCALE);
  // NaN fails both comparisons and becomes -1.
  return value >= -1.0f ? std::min(value, 1.0f) : -1.0f;
}

void FromSixteenBitScale(const std::vector<double>& output, juce::AudioBuffer<float>& buffer) {
  const int n = buffer.getNumSamples();
  if (buffer.getNumChannels() < 1) return;
  const int count = static_cast<int>(std::min(output.size(), static_cast<size_t>(std::max(n, 0))));
  float* first = buffer.getWritePointer(0);
  for (int i = 0; i < count; ++i) first[i] = FromSixteenBitSample(output[static_cast<size_t>(i)]);
  if (count < n) {
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel) buffer.clear(channel, count, n - count);
  }
  if (buffer.getNumChannels() >= 2) buffer.copyFrom(1, 0, buffer, 0, 0, n);
}
