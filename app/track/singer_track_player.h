#pragma once

// The audio thread's side of a singer track: the sung block into the host's buffer, with or without the host's
// audio, the block that follows the host's play head, and the piano-key preview.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

class AudioThreadBlockRenderer;
class PianoKeysAudioSource;
class PlayableStateExchange;
class PluginStatus;
class ProcessorCommandIDBroadcaster;

// Audio thread only, but for Attach, Prepare and TakePlayStarted, which say where they run. It reads the track
// through the playable state its exchange publishes, the transport record, the notice queue and its own members;
// it allocates nothing once prepared, takes no blocking lock, opens no file and posts nothing.
class SingerTrackPlayer {
 public:
  // Audio thread, before the transport record takes a position it does not have yet: true keeps the record as it
  // is.
  using KeepRecord = std::function<bool(const juce::AudioPlayHead::PositionInfo& position)>;

  // `status`, `notices` and `preview` outlive the player; `keepRecord` (may be empty) too.
  SingerTrackPlayer(PluginStatus& status, ProcessorCommandIDBroadcaster& notices, PianoKeysAudioSource& preview,
                    const KeepRecord& keepRecord) noexcept;
  SingerTrackPlayer(const SingerTrackPlayer&) = delete;
  SingerTrackPlayer& operator=(const SingerTrackPlayer&) = delete;

  // Message thread, while no block runs: the track's engine side and its published states, or nulls while the
  // track has no singer.
  void Attach(AudioThreadBlockRenderer* renderer, const PlayableStateExchange* states) noexcept;
  // The host's preparation: the block buffer takes the block size.
  void Prepare(int maximumBlockSize) noexcept;

  // Sings the block at the transport record's position into channel 0 and copies it to channel 1; with
  // `hostInput` the host's audio drives the vocoder. Silent without a ready voice or a position; a refused render
  // publishes SYNTHESIS_FAILED. With `editorPlaying` the record's position moves on by the block and
  // UPDATE_POSITION is published.
  void RenderSung(juce::AudioBuffer<float>& buffer, double sampleRate, bool realtime,
                  const std::vector<double>* hostInput, bool editorPlaying) noexcept;
  // A block that follows the host's play `head` alone (SingerTrackRuntime::PlayAtPlayHead).
  void PlayAtPlayHead(juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head, double sampleRate,
                      bool realtime) noexcept;
  // The preview's keys over the whole buffer.
  void PlayPreview(juce::AudioBuffer<float>& buffer) noexcept;
  // While the song plays: the preview's held keys are let go.
  void ReleasePreviewKeys() noexcept;
  // The host started playing; the engine's curves follow at the message thread's next poll.
  void NotePlayStarted() noexcept { play_started_ = true; }
  // Message thread, from the host's poll: whether the host started playing since the last call.
  bool TakePlayStarted() noexcept { return play_started_.exchange(false); }
  // Once the transport record has taken the play head's new position (SingerTrackRuntime::PublishPosition).
  void PublishPosition(bool playStateChanged, bool startedPlaying) noexcept;
  // The play head's position into the transport record (SingerTrackRuntime::UpdatePositionInfo).
  juce::Optional<juce::AudioPlayHead::PositionInfo> UpdatePositionInfo(juce::AudioPlayHead* head) noexcept;
  // Whether the host's audio drives the vocoder, as last published; false without a singer.
  bool SingsFromHostAudio() const noexcept;

 private:
  // The block sung from `start` into the buffer; false, with the buffer as it was, when the track is not ready
  // to sing, `start` taken as a 32-bit count is negative, or the render was refused (SYNTHESIS_FAILED).
  bool SingFrom(juce::AudioBuffer<float>& buffer, std::int64_t start, double sampleRate, bool realtime,
                const std::vector<double>* hostInput) noexcept;

  PluginStatus& status_;
  ProcessorCommandIDBroadcaster& notices_;
  PianoKeysAudioSource& preview_;
  const KeepRecord& keep_record_;
  std::atomic<AudioThreadBlockRenderer*> renderer_{nullptr};
  std::atomic<const PlayableStateExchange*> states_{nullptr};
  // One block's render; reserved in Prepare, refilled by every sung block.
  std::vector<double> samples_;
  // Set when the host starts playing, taken by the message thread's poll.
  std::atomic<bool> play_started_{false};
};
