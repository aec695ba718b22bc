#pragma once

// A play head that reports what the test sets, and an editor that records the processor commands it receives.

#include <cstdint>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/track/processor_command_ids.h"

namespace dwtest {

// Reports `position`, or nothing while it is empty.
class ScriptedPlayHead : public juce::AudioPlayHead {
 public:
  juce::Optional<PositionInfo> getPosition() const override {
    if (!position.has_value()) return {};
    return *position;
  }
  void Set(bool playing, std::int64_t samples, double rate = 48000.0) {
    PositionInfo info;
    info.setIsPlaying(playing);
    info.setTimeInSamples(samples);
    info.setTimeInSeconds(static_cast<double>(samples) / rate);
    position = info;
  }
  std::optional<PositionInfo> position;
};

class RecordingCommands : public ProcessorCommandIDListener {
 public:
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override { received.push_back(id); }
  std::vector<int> received;
};

}  // namespace dwtest
