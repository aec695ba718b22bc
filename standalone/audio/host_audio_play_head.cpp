#include "standalone/audio/host_audio_play_head.h"

#include <cmath>
#include <mutex>

juce::Optional<juce::AudioPlayHead::PositionInfo> HostAudioPlayHead::getPosition() const {
  std::lock_guard<PluginStatus::Mutex> guard(mutex_);
  PositionInfo info;
  info.setTimeInSamples(position_);
  info.setTimeInSeconds(static_cast<double>(position_) / sample_rate_);
  // The singer tracks convert to ticks with the song's own tempo track; the play head knows no tempo.
  info.setBpm(120.0);
  info.setIsPlaying(playing_);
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
  loop_start_ = static_cast<std::int64_t>(static_cast<double>(loop_start_) * ratio);
  loop_end_ = static_cast<std::int64_t>(static_cast<double>(loop_end_) * ratio);
  if (loop_end_ < loop_start_) loop_start_ = loop_end_;
  position_ = static_cast<std::int64_t>(static_cast<double>(position_) * ratio);
}
