#include "engine/synthesis/voice/dw_voice_set.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/foundation/dw_exception_status.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_hmm_voice.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/voice/dw_voice_label_kind.h"

namespace dwsinger2 {

void VoiceSet::Clear() {
  hmm_voice_set_manager_.Clear();
  analyzer_.Clear();
  label_type_ = nullptr;
}

StatusCode VoiceSet::Load(const std::vector<std::string>& paths) {
  Clear();
  try {
    const StatusCode status = LoadFiles(paths);
    if (!(status == StatusCode::CODE_SUCCESS)) Clear();
    return status;
  } catch (...) {
    // A half-loaded set must never reach a synthesizer.
    Clear();
    return StatusOfCurrentException();
  }
}

StatusCode VoiceSet::LoadFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return StatusCode::CODE_IO_ERROR;
  if (!std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return CheckSum(path); })) {
    return StatusCode::CODE_IO_ERROR;
  }
  const VoiceLabelKind* kind = nullptr;
  for (const std::string& path : paths) {
    HmmVoice head(analyzer_);
    if (!head.Load(path, true)) return StatusCode::CODE_IO_ERROR;
    const VoiceLabelKind* file_kind = GetLabelKindOfFullcontextFormat(head.GetGlobalOptions().fullcontext_format);
    if (file_kind == nullptr || (kind != nullptr && file_kind != kind)) return StatusCode::CODE_IO_ERROR;
    kind = file_kind;
  }
  analyzer_.SetFormat(kind->format);
  label_type_ = kind->type;
  if (!hmm_voice_set_manager_.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, paths)) {
    return StatusCode::CODE_IO_ERROR;
  }
  return StatusCode::CODE_SUCCESS;
}

ISynthesizer* VoiceSet::CreateSynthesizer(const Configuration& configuration) const {
  SynthesisConfiguration settings;
  if (!settings.Set(configuration, analyzer_)) return nullptr;
  try {
    auto synthesizer = std::make_unique<HmmSynthesizer>(hmm_voice_set_manager_, analyzer_);
    if (synthesizer->CreateStructure(settings) != StatusCode::CODE_SUCCESS) return nullptr;
    return synthesizer.release();
  } catch (const std::exception&) {
    // Voice data the graph cannot be built from; the synthesizer cleared itself before the throw.
    return nullptr;
  }
}

}  // namespace dwsinger2
