#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/wrapper/plugin_status.h"

// The transport position every processor of the standalone's graph reads. The audio controller changes the
// members directly while it holds mutex_ (after its own mutex); the operations below take mutex_ themselves.
class HostAudioPlayHead : public juce::AudioPlayHead {
 public:
  // Time in samples and seconds, 120 bpm, the playing and looping flags; every other field stays unset. Off the
  // message thread the call never waits: no position while another thread holds mutex_.
  juce::Optional<PositionInfo> getPosition() const override;
  void transportPlay(bool shouldStartPlaying) override;

  // Rescales the sample counts so that their times survive the change; a rate that is not a positive
  // number changes nothing.
  void SetSampleRate(double sampleRate);

  std::int64_t position_ = 0;     // guarded by mutex_
  bool playing_ = false;          // guarded by mutex_
  bool looping_ = false;          // guarded by mutex_
  std::int64_t loop_start_ = 0;   // guarded by mutex_
  std::int64_t loop_end_ = 0;     // guarded by mutex_
  double sample_rate_ = 48000.0;  // guarded by mutex_
  mutable PluginStatus::Mutex mutex_;
};
