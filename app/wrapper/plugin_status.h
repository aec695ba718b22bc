#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include <pthread.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/wrapper/seqlock_snapshot.h"

// The transport state and play position one singer track renders from, shared by the audio thread and the
// message thread without a lock. The audio thread owns the position record: it alone writes it and publishes a
// copy every thread reads whole. The transport state is one atomic both sides change by compare and swap. The
// editor's seek and a new rate are requests the audio thread takes up at its next access; until then readers
// see a requested seek as the position.
class PluginStatus {
 public:
  // 0 stopped, 1 the host (or the standalone transport) plays, 2 the host records, 3 the editor plays.
  enum TransportState : std::int64_t { STOPPED = 0, HOST_PLAYING = 1, HOST_RECORDING = 2, EDITOR_PLAYING = 3 };

  // A recursive mutex whose holder inherits the priority of a waiting thread; the tracks' state locks.
  class Mutex {
   public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

   private:
    pthread_mutex_t mutex_;
  };

  explicit PluginStatus(bool isPlugin);
  PluginStatus(const PluginStatus&) = delete;
  PluginStatus& operator=(const PluginStatus&) = delete;

  // Audio thread: advances the position by a rendered block; nothing while the time in samples is unknown, or
  // when the editor sought meanwhile (the next block begins at the seek).
  void MoveToNextPosition(long long samples) noexcept;
  // Message thread: a new host rate. The position keeps its time in seconds, counted again in samples at the new
  // rate by the audio thread's next access.
  void ChangeSampleRate(double rate);

  // Message thread: the editor's own transport. Ignored while the host plays or records: the host's transport
  // has priority. The seek reaches the audio thread's record at its next access.
  void SetToPlayModeFromEditor() noexcept;
  void StopFromEditor() noexcept;
  void UpdatePositionFromEditor(double seconds) noexcept;
  // Message thread: a capture of the host's MIDI begins (only where captures exist), or ends and the state
  // follows the host's play flag again.
  void StartHostRecording() noexcept;
  void EndHostRecording() noexcept;

  // Any thread, without a lock: the transport state, the play position in seconds when it is known, and the
  // whole position record (a requested rate or seek not yet taken up shows in the seconds and samples).
  std::int64_t GetTransportState() const noexcept;
  std::optional<double> GetPositionSeconds() const noexcept;
  juce::AudioPlayHead::PositionInfo GetPosition() const noexcept;
  double GetSampleRate() const noexcept;

  // Audio thread: the record the audio thread renders from, with the editor's requests taken up.
  const juce::AudioPlayHead::PositionInfo& PositionOnAudioThread() noexcept;
  // Audio thread: a new host position becomes the record.
  void TakeHostPosition(const juce::AudioPlayHead::PositionInfo& position) noexcept;
  // Any thread: replaces the state with next(state) in one step, retried when another thread changed it
  // meanwhile; returns the state next was given.
  template <typename Next>
  std::int64_t UpdateTransportState(Next next) noexcept {
    std::int64_t state = transport_state_.load(std::memory_order_acquire);
    while (!transport_state_.compare_exchange_weak(state, next(state), std::memory_order_acq_rel)) {
    }
    return state;
  }

  // The audio thread's view of the transport: the host's play flag of its record and the state.
  struct Transport {
    bool host_playing = false;
    std::int64_t state = STOPPED;
  };
  Transport TransportOnAudioThread() noexcept;

  const bool is_plugin_;

 private:
  struct SeekRequest {
    std::uint64_t id = 0;
    double seconds = 0.0;
  };

  static bool EditorMayControl(std::int64_t state) noexcept;
  // Audio thread: takes up a new rate and a seek the message thread asked for, then publishes the record; true
  // when it took up a seek.
  bool TakeUpRequests() noexcept;

  std::atomic<std::int64_t> transport_state_{STOPPED};
  std::atomic<double> sample_rate_{48000.0};    // written by the message thread
  std::atomic<std::uint64_t> rate_requests_{0};  // counts ChangeSampleRate calls
  SeqLockSnapshot<SeekRequest> seek_;            // written by the message thread
  std::uint64_t last_seek_id_ = 0;               // the message thread's
  std::atomic<std::uint64_t> seek_taken_{0};     // the id of the last seek the record took up
  SeqLockSnapshot<juce::AudioPlayHead::PositionInfo> published_;  // the record as the audio thread last wrote it

  // The audio thread's own.
  juce::AudioPlayHead::PositionInfo position_;
  double audio_rate_ = 48000.0;
  std::atomic<std::uint64_t> rates_taken_{0};  // written by the audio thread after it published the record
};
