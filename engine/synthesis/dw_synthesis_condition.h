#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/synthesis/dw_synthesis_notifier.h"
#include "engine/synthesis/dw_synthesizer_entity.h"
#include "engine/synthesis/dw_waveform_buffer_notifier.h"

namespace dwsinger2 {

// The state of one synthesis: what to render and where the blocks go.
class SynthesisCondition {
 public:
  // Save file types.
  static constexpr unsigned long WAV_16BIT_INTEGER = 0;
  static constexpr unsigned long WAV_24BIT_INTEGER = 1;
  static constexpr unsigned long WAV_32BIT_FLOAT = 2;

  // Applies the master volume to each block and hands it to a WAV writer, a caller's buffer and the
  // user's notifier, each when set; only the user's notifier decides how the synthesis goes on.
  class NotifierManager : public ISynthesisNotifier {
   public:
    // Replaces the WAV writer with one of `type`; an unknown type makes Begin throw.
    void SetSaveFilePath(const std::string& path, unsigned long type);
    void UnsetSaveFilePath();
    void SetWaveformBuffer(std::vector<double>& buffer);
    void UnsetWaveformBuffer();
    // Not owned.
    void SetUserNotifier(ISynthesisNotifier& notifier) { user_ = &notifier; }
    void UnsetUserNotifier() { user_ = nullptr; }
    // Clamps the decibels to [-1000, 100] (not a number: -1000) and returns the linear gain.
    double SetMasterVolume(double decibels);
    void UnsetMasterVolume() { gain_ = 1.0; }

    // Told to the user's notifier first, so it sees Begin even when the WAV file cannot be created.
    void Begin(unsigned long sampling_frequency) override;
    // The user's result, else the block's size.
    unsigned long Synthesized(const std::vector<double>& block) override;
    // A WAV file that cannot be completed turns a successful status into its failure for the other
    // receivers, and its exception is thrown once they all have been told.
    void End(const StatusCode& status) override;

   private:
    std::unique_ptr<ISynthesisNotifier> save_file_;
    // In place: a render per audio block must not allocate one.
    std::optional<WaveformBufferNotifier> waveform_buffer_;
    ISynthesisNotifier* user_ = nullptr;
    double gain_ = 1.0;
    std::vector<double> scaled_;
  };

  SynthesizerEntity::Condition& GetCondition() { return condition_; }
  NotifierManager& GetNotifierManager() { return notifier_manager_; }

 private:
  SynthesizerEntity::Condition condition_;
  NotifierManager notifier_manager_;
};

}  // namespace dwsinger2
