#include "app/wrapper/plugin_status.h"

#include <cmath>
#include <mutex>

PluginStatus::Mutex::Mutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  pthread_mutex_init(&mutex_, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

PluginStatus::Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }

void PluginStatus::Mutex::lock() { pthread_mutex_lock(&mutex_); }

void PluginStatus::Mutex::unlock() { pthread_mutex_unlock(&mutex_); }

bool PluginStatus::Mutex::try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }

PluginStatus::PluginStatus(bool isPlugin) : is_plugin_(isPlugin) {
  // The time signature and loop points keep their defaults (4/4; 0 to 0) without being reported.
  position_.setFrameRate(juce::AudioPlayHead::FrameRate().withBaseRate(24).withPullDown());
  position_.setTimeInSeconds(0.0);
  position_.setPpqPosition(0.0);
  position_.setBpm(120.0);
  position_.setTimeInSamples(0);
  position_.setIsPlaying(false);
}

void PluginStatus::MoveToNextPosition(long long samples) {
  const std::unique_lock<Mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock()) return;
  const auto time = position_.getTimeInSamples();
  if (!time.hasValue()) return;
  const std::int64_t next = *time + samples;
  position_.setTimeInSamples(next);
  position_.setTimeInSeconds(static_cast<double>(next) / sample_rate_);
}

void PluginStatus::ChangeSampleRate(double rate) {
  std::lock_guard<Mutex> guard(lock_);
  sample_rate_ = rate;
  if (const auto seconds = position_.getTimeInSeconds())
    position_.setTimeInSamples(static_cast<std::int64_t>(*seconds * rate));
}

void PluginStatus::SetToPlayModeFromEditor() {
  std::lock_guard<Mutex> guard(lock_);
  if (EditorMayControl()) transport_state_ = EDITOR_PLAYING;
}

void PluginStatus::StopFromEditor() {
  std::lock_guard<Mutex> guard(lock_);
  if (EditorMayControl()) transport_state_ = STOPPED;
}

void PluginStatus::UpdatePositionFromEditor(double seconds) {
  std::lock_guard<Mutex> guard(lock_);
  if (!EditorMayControl()) return;
  position_.setTimeInSeconds(seconds);
  position_.setTimeInSamples(static_cast<std::int64_t>(std::round(seconds * sample_rate_)));
}

bool PluginStatus::EditorMayControl() const {
  return transport_state_ != HOST_PLAYING && transport_state_ != HOST_RECORDING;
}

std::int64_t PluginStatus::GetTransportState() {
  const std::lock_guard hold(lock_);
  return transport_state_;
}

std::optional<double> PluginStatus::GetPositionSeconds() {
  const std::lock_guard hold(lock_);
  if (const auto seconds = position_.getTimeInSeconds()) return *seconds;
  return std::nullopt;
}

PluginStatus::Transport PluginStatus::TransportOnAudioThread() {
  const std::unique_lock<Mutex> hold(lock_, std::try_to_lock);
  if (hold.owns_lock()) audio_view_ = {position_.getIsPlaying(), transport_state_};
  return audio_view_;
}
