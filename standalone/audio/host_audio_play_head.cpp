/*
 * Reports the transport to the graph's processors from atomics and keeps its times steady when the
 * sample rate changes.
 */
#include "standalone/audio/host_audio_play_head.h"

#include <algorithm>
#include <cmath>
#include <mutex>

juce::Optional<juce::AudioPlayHead::PositionInfo> HostAudioPlayHead::getPosition() const {
  // Read once, so that the position and the playing flag below agree on whether a fade is running,
  // even if the device's thread changes it meanwhile.
  const std::int64_t fading = fading_from_;
  const std::int64_t position = fading >= 0 ? fading : position_.load();
  PositionInfo info;
  info.setTimeInSamples(position);
  info.setTimeInSeconds(static_cast<double>(position) / sample_rate_);
  // The singer tracks convert to ticks with the song's own tempo track; the play head knows no tempo.
  info.setBpm(120.0);
  info.setIsPlaying(fading >= 0 || playing_);
  info.setIsLooping(looping_);
  return info;
}

void HostAudioPlayHead::transportPlay(bool shouldStartPlaying) {
  std::lock_guard<PluginStatus::Mutex> guard(mutex_);
  playing_ = shouldStartPlaying;
}

void HostAudioPlayHead::SetSampleRate(double sampleRate) {
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
  std::lock_guard<PluginStatus::Mutex> guard(mutex_);
  const double ratio = sampleRate / sample_rate_;
  sample_rate_ = sampleRate;
  // From 48000 to 96000 Hz the ratio is 2, so sample 48000 becomes 96000 and stays at 1 s.
  const auto scaled = [ratio](const std::atomic<std::int64_t>& samples) {
    return static_cast<std::int64_t>(static_cast<double>(samples) * ratio);
  };
  const std::int64_t loopEnd = scaled(loop_end_);
  // Keeps the loop's start from lying beyond its end.
  loop_start_ = std::min(scaled(loop_start_), loopEnd);
  loop_end_ = loopEnd;
  position_ = scaled(position_);
}
