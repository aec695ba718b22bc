/*
 * Carries transport state and play position between the message thread and the audio thread. The
 * message thread leaves a rate or a seek as a request with a count or an id; TakeUpRequests, run
 * first by the audio thread's methods, works it into the private record, publishes that and then
 * marks the request as taken. Readers load the published copy and lay requests still pending over
 * it. Play and stop go through the atomic state instead, changed by compare and swap.
 */
#include "app/wrapper/plugin_status.h"

#include <cmath>

PluginStatus::Mutex::Mutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // The holding thread may lock again without deadlock, but must unlock as many times as it
  // locked.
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
  published_.Store(position_);
}

void PluginStatus::MoveToNextPosition(long long samples) noexcept {
  // A seek that came while the block played is where the next block begins.
  if (TakeUpRequests()) return;
  const auto time = position_.getTimeInSamples();
  if (!time.hasValue()) return;
  const std::int64_t next = *time + samples;
  position_.setTimeInSamples(next);
  // Derived from the total sample count rather than by adding block lengths, so rounding errors do
  // not pile up: sample 24000 at 48000 Hz is 0.5 s.
  position_.setTimeInSeconds(static_cast<double>(next) / audio_rate_);
  published_.Store(position_);
}

void PluginStatus::ChangeSampleRate(double rate) {
  sample_rate_.store(rate, std::memory_order_relaxed);
  // Raised after the rate is stored, with release order: a thread that sees the new count also
  // sees the new rate.
  rate_requests_.fetch_add(1, std::memory_order_release);
}

bool PluginStatus::EditorMayControl(std::int64_t state) noexcept {
  return state != HOST_PLAYING && state != HOST_RECORDING;
}

void PluginStatus::SetToPlayModeFromEditor() noexcept {
  // The test runs inside the compare and swap, so a host that starts playing meanwhile is seen on
  // the retry and not overwritten.
  UpdateTransportState([](std::int64_t state) { return EditorMayControl(state) ? EDITOR_PLAYING : state; });
}

void PluginStatus::StopFromEditor() noexcept {
  UpdateTransportState([](std::int64_t state) { return EditorMayControl(state) ? STOPPED : state; });
}

void PluginStatus::UpdatePositionFromEditor(double seconds) noexcept {
  if (!EditorMayControl(GetTransportState())) return;
  // A fresh id marks each seek as new, even one to the same second as the last.
  seek_.Store({++last_seek_id_, seconds});
}

void PluginStatus::StartHostRecording() noexcept {
  if (is_plugin_) transport_state_.store(HOST_RECORDING, std::memory_order_release);
}

void PluginStatus::EndHostRecording() noexcept {
  // The play flag comes from the last published record, so the state ends as host playing or
  // stopped, never as editor playing.
  const bool playing = published_.Load().getIsPlaying();
  transport_state_.store(playing ? HOST_PLAYING : STOPPED, std::memory_order_release);
}

std::int64_t PluginStatus::GetTransportState() const noexcept {
  return transport_state_.load(std::memory_order_acquire);
}

std::optional<double> PluginStatus::GetPositionSeconds() const noexcept {
  if (const auto seconds = GetPosition().getTimeInSeconds()) return *seconds;
  return std::nullopt;
}

juce::AudioPlayHead::PositionInfo PluginStatus::GetPosition() const noexcept {
  // The counts are read before the record: a request they show as taken up is in it.
  const bool ratePending =
      rate_requests_.load(std::memory_order_acquire) != rates_taken_.load(std::memory_order_acquire);
  const SeekRequest seek = seek_.Load();
  // Both ids start at 0, so nothing is pending before the first seek.
  const bool seekPending = seek.id != seek_taken_.load(std::memory_order_acquire);
  juce::AudioPlayHead::PositionInfo position = published_.Load();
  const double rate = GetSampleRate();
  if (ratePending) {
    if (const auto seconds = position.getTimeInSeconds())
      position.setTimeInSamples(static_cast<std::int64_t>(*seconds * rate));
  }
  // Applied after the rate, so a pending seek decides the position: 2 s at 44100 Hz gives sample
  // 88200.
  if (seekPending) {
    position.setTimeInSeconds(seek.seconds);
    position.setTimeInSamples(static_cast<std::int64_t>(std::round(seek.seconds * rate)));
  }
  return position;
}

double PluginStatus::GetSampleRate() const noexcept { return sample_rate_.load(std::memory_order_relaxed); }

bool PluginStatus::TakeUpRequests() noexcept {
  // Read before the rate and stored as taken below. A request arriving in between leaves the
  // counts unequal and is taken up at the next access.
  const std::uint64_t rates = rate_requests_.load(std::memory_order_acquire);
  const bool newRate = rates != rates_taken_.load(std::memory_order_relaxed);
  if (newRate) {
    audio_rate_ = sample_rate_.load(std::memory_order_relaxed);
    if (const auto seconds = position_.getTimeInSeconds())
      position_.setTimeInSamples(static_cast<std::int64_t>(*seconds * audio_rate_));
  }
  // A seek being written now is taken up by the next access.
  SeekRequest seek;
  const bool newSeek = seek_.TryLoad(seek) && seek.id != seek_taken_.load(std::memory_order_relaxed);
  if (newSeek) {
    position_.setTimeInSeconds(seek.seconds);
    position_.setTimeInSamples(static_cast<std::int64_t>(std::round(seek.seconds * audio_rate_)));
  }
  if (!newRate && !newSeek) return false;
  // Published before the requests are marked as taken; the other way round, a reader could find
  // nothing pending and still load the old position.
  published_.Store(position_);
  if (newRate) rates_taken_.store(rates, std::memory_order_release);
  if (newSeek) seek_taken_.store(seek.id, std::memory_order_release);
  // A new rate alone returns false, so MoveToNextPosition still advances by the block.
  return newSeek;
}

const juce::AudioPlayHead::PositionInfo& PluginStatus::PositionOnAudioThread() noexcept {
  TakeUpRequests();
  return position_;
}

void PluginStatus::TakeHostPosition(const juce::AudioPlayHead::PositionInfo& position) noexcept {
  // Marks a pending seek as taken before the host's position replaces the record; otherwise the
  // next access would move the position back to that seek.
  TakeUpRequests();
  position_ = position;
  published_.Store(position_);
}

PluginStatus::Transport PluginStatus::TransportOnAudioThread() noexcept {
  TakeUpRequests();
  return {position_.getIsPlaying(), GetTransportState()};
}
