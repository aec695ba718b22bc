#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/dw_temp_dir.h"

namespace dwtest {

// Debian's libHTSEngine, the reference HMM speech synthesizer that our HMM synthesizer is checked and measured
// against. Only test and benchmark executables link it.
class HtsEngineReference {
 public:
  struct Result {
    std::vector<std::size_t> state_durations;  // frames per state, state by state in label order
    std::size_t frames = 0;
    // Per stream in the voice's order: frames × the stream's vector length, frame by frame; unvoiced frames
    // of a multi-space stream hold -1e10.
    std::vector<std::vector<double>> parameters;
    std::size_t samples = 0;
  };

  // Loads a copy of the voice file whose head has no GV keys, so that nothing runs global variance. Throws
  // std::runtime_error when the library refuses the voice.
  explicit HtsEngineReference(const std::string& voice_path);
  ~HtsEngineReference();
  HtsEngineReference(const HtsEngineReference&) = delete;
  HtsEngineReference& operator=(const HtsEngineReference&) = delete;

  // Synthesizes full-context label lines without times, durations from the voice's own model. Throws
  // std::runtime_error when the library fails.
  Result Synthesize(const std::vector<std::string>& lines);

  std::size_t GetSamplingFrequency() const;
  std::size_t GetFramePeriod() const;

 private:
  struct Engine;

  TempDir folder_;
  std::unique_ptr<Engine> engine_;
};

// The voice file with the head's GV keys (GV_* and USE_GV lines) dropped; the data section stays as it is, so
// the positions, counted from it, stay valid. Throws std::runtime_error without a data section.
std::string VoiceWithoutGv(const std::string& voice_file);

}  // namespace dwtest
