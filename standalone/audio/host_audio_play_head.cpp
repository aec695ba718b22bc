#include "standalone/audio/host_audio_play_head.h"

#include <cmath>
#include <mutex>

#include <juce_events/juce_events.h>

juce::Optional<juce::AudioPlayHead::PositionInfo> HostAudioPlayHead::getPosition() const {
  // The graph's nodes ask on the audio thread, which never waits: while another thread holds the members there
  // is no position, and the nodes keep the one they had. The message thread waits.
  std::unique_lock<PluginStatus::Mutex> guard(mutex_, std::try_to_lock);
  if (!guard.owns_lock()) {
    if (!juce::MessageManager::existsAndIsCurrentThread()) return {};
    guard.lock();
  }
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
