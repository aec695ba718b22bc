#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"

namespace dwsinger2 {

// A set of HMM voice files of one language that sing together, with the label analyzer their
// FULLCONTEXT_FORMAT selects. Synthesizers built from it must be deleted before it is cleared or reloaded.
class VoiceSet : public ISynthesizerCreator {
 public:
  VoiceSet() = default;
  ~VoiceSet() override { Clear(); }
  VoiceSet(const VoiceSet&) = delete;
  VoiceSet& operator=(const VoiceSet&) = delete;

  // CODE_IO_ERROR for no paths, a file whose head does not load or names no known label format, files of
  // different label formats, and a set that does not load; an exception gives the code of its kind. Any
  // failure leaves the set empty.
  StatusCode Load(const std::vector<std::string>& paths);
  // The voice sets, then the analyzer.
  void Clear();

  // An HMM synthesizer over the set, owned by the caller; null for a configuration the synthesis
  // settings refuse and for voices the synthesizer cannot be built from.
  ISynthesizer* CreateSynthesizer(const Configuration& configuration) const override;
  const LabelAnalyzer& GetLabelAnalyzer() const override { return analyzer_; }

  // Null before a load.
  const char* GetLabelType() const { return label_type_; }
  const HmmVoiceSetManager& GetHmmVoiceSetManager() const { return hmm_voice_set_manager_; }

 private:
  StatusCode LoadFiles(const std::vector<std::string>& paths);

  const char* label_type_ = nullptr;
  LabelAnalyzer analyzer_;
  HmmVoiceSetManager hmm_voice_set_manager_;
};

}  // namespace dwsinger2
