#pragma once

#include <atomic>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/wrapper/plugin_status.h"

// The transport position every processor of the standalone's graph reads. The members are atomics, so that
// neither a device block nor the message thread's readers wait on a lock. The message thread's writers hold
// mutex_ among themselves; a device block takes no lock: it moves the position on by a compare and swap, which a
// position the message thread stored meanwhile wins.
class HostAudioPlayHead : public juce::AudioPlayHead {
 public:
  // Time in samples and seconds, 120 bpm, the playing and looping flags; every other field stays unset. Any
  // thread; it takes no lock.
  juce::Optional<PositionInfo> getPosition() const override;
  void transportPlay(bool shouldStartPlaying) override;

  // Rescales the sample counts so that their times survive the change; a rate that is not a positive
  // number changes nothing.
  void SetSampleRate(double sampleRate);

  std::atomic<std::int64_t> position_{0};
  std::atomic<bool> playing_{false};
  // Set by the device's thread for a block that plays on, playing, from before a seek or a stop while its output
  // fades out (AudioThreadTransportFades): the position that block reports instead; -1 otherwise.
  std::atomic<std::int64_t> fading_from_{-1};
  std::atomic<bool> looping_{false};
  std::atomic<std::int64_t> loop_start_{0};
  std::atomic<std::int64_t> loop_end_{0};
  std::atomic<double> sample_rate_{48000.0};
  mutable PluginStatus::Mutex mutex_;  // held by the writers
};
