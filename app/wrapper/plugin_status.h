#pragma once

#include <cstdint>
#include <optional>

#include <pthread.h>

#include <juce_audio_basics/juce_audio_basics.h>

// The transport state and play position one singer track renders from. The audio thread and the message
// thread share it: every access to position_ and transport_state_ holds lock_, which the audio thread only
// tries (std::try_to_lock): a block that finds it taken keeps what it had and never waits.
class PluginStatus {
 public:
  // 0 stopped, 1 the host (or the standalone transport) plays, 2 the host records, 3 the editor plays.
  enum TransportState : std::int64_t { STOPPED = 0, HOST_PLAYING = 1, HOST_RECORDING = 2, EDITOR_PLAYING = 3 };

  // A recursive mutex whose holder inherits the priority of a waiting audio thread.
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

  // Audio thread: advances the position by a rendered block; nothing while the time in samples is unknown or
  // while another thread holds lock_ (the caller holding it already always advances).
  void MoveToNextPosition(long long samples);
  // A new host rate: the position keeps its time in seconds, counted again in samples at the new rate.
  void ChangeSampleRate(double rate);

  // The editor's own transport. Ignored while the host plays or records: the host's transport has priority.
  void SetToPlayModeFromEditor();
  void StopFromEditor();
  void UpdatePositionFromEditor(double seconds);
  // Under lock_: the transport state, and the play position in seconds when it is known.
  std::int64_t GetTransportState();
  std::optional<double> GetPositionSeconds();

  // The audio thread's view of the transport: read under lock_ when it is free at once, otherwise the view it
  // read last.
  struct Transport {
    bool host_playing = false;
    std::int64_t state = STOPPED;
  };
  Transport TransportOnAudioThread();

  const bool is_plugin_;
  std::int64_t transport_state_ = STOPPED;           // guarded by lock_
  juce::AudioPlayHead::PositionInfo position_;       // guarded by lock_
  double sample_rate_ = 48000.0;
  Mutex lock_;

 private:
  // False while the host's transport runs; caller holds lock_.
  bool EditorMayControl() const;

  Transport audio_view_;  // the audio thread's own

};
