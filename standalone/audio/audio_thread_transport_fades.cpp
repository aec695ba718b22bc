#include "standalone/audio/audio_thread_transport_fades.h"

#include <algorithm>

#include "app/wrapper/raised_cosine.h"

namespace {

bool IsSilentAt(const juce::AudioBuffer<float>& buffer, int sample) {
  for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    if (buffer.getReadPointer(channel)[sample] != 0.0f) return false;
  return true;
}

}  // namespace

std::int64_t AudioThreadTransportFades::Begin(bool playing, std::uint64_t seeks, double sampleRate) noexcept {
  length_ = static_cast<std::size_t>(std::max(1.0, FADE_SECONDS * sampleRate + 0.5));
  wait_ = static_cast<std::size_t>(std::max(0.0, WAIT_SECONDS * sampleRate));
  const bool broke = heard_playing_ && (seeks != heard_seeks_ || !playing);
  fading_out_ = broke && sounded_ && faded_out_ < length_;
  if (fading_out_) return next_;
  if (broke) {
    // The break is heard from this block on: after a seek the new place fades in.
    faded_in_ = playing && seeks != heard_seeks_ && sounded_ ? 0 : length_;
    waited_ = 0;
    faded_out_ = 0;
  }
  heard_playing_ = playing;
  heard_seeks_ = seeks;
  return -1;
}

bool AudioThreadTransportFades::End(juce::AudioBuffer<float>& buffer, int start, int count, bool playing) noexcept {
  const int channels = buffer.getNumChannels();
  if (fading_out_) {
    // The block that ends the fall spreads what is left of it over the whole block, so that it ends on silence
    // rather than holding exact zeros.
    const std::size_t left = length_ - std::min(faded_out_, length_);
    const double step =
        count > 0 && static_cast<std::size_t>(count) > left ? static_cast<double>(left) / static_cast<double>(count) : 1.0;
    for (int i = 0; i < count; ++i) {
      const auto weight = static_cast<float>(1.0 - RaisedCosineRise(static_cast<double>(faded_out_) + step * i, length_));
      for (int channel = 0; channel < channels; ++channel) buffer.getWritePointer(channel)[start + i] *= weight;
    }
    faded_out_ += static_cast<std::size_t>(std::max(count, 0));
    next_ += count;
    return true;
  }
  for (int i = 0; i < count && faded_in_ < length_; ++i) {
    // The new place fades in from its first sound: tracks that have not read ahead there yet start late.
    if (faded_in_ == 0 && IsSilentAt(buffer, start + i)) {
      if (++waited_ > wait_) faded_in_ = length_;
      continue;
    }
    const auto weight = static_cast<float>(RaisedCosineRise(static_cast<double>(faded_in_), length_));
    for (int channel = 0; channel < channels; ++channel) buffer.getWritePointer(channel)[start + i] *= weight;
    ++faded_in_;
  }
  sounded_ = playing && count > 0 && buffer.getMagnitude(start, count) > 0.0f;
  return false;
}
