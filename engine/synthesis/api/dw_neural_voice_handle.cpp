/*
 * Keeps a pointer to a read-only voice that other handles may share, loads it through the
 * process-wide SharedNeuralVoices and gives its languages out as numbers.
 */
#include "engine/synthesis/api/dw_neural_voice_handle.h"

#include "engine/score/dw_analysis_language.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "engine/synthesis/voice/dw_shared_voices.h"

namespace dwsinger2 {

// An empty voice rather than null, so that GetLanguages can dereference voice_ before anything is
// loaded.
DWNeuralVoice::DWNeuralVoice() : voice_(std::make_shared<const NeuralVoice>()) {}

DWNeuralVoice::~DWNeuralVoice() = default;

unsigned long DWNeuralVoice::Load(const std::string& voice_path, const std::vector<std::string>& library_folders) {
  return LoadSharedVoice<NeuralVoice>(SharedNeuralVoices(), voice_, {voice_path}, library_folders,
                                      [&](NeuralVoice& voice) { return voice.Load(voice_path, library_folders).ToNumber(); });
}

unsigned long DWNeuralVoice::Load(const std::string& voice_path, const std::string& vocoder_path,
                                  const std::vector<std::string>& library_folders) {
  // Both paths are passed as the voice's files, so the same voice with another vocoder is a
  // separate load.
  return LoadSharedVoice<NeuralVoice>(SharedNeuralVoices(), voice_, {voice_path, vocoder_path}, library_folders,
                                      [&](NeuralVoice& voice) {
                                        return voice.Load(voice_path, vocoder_path, library_folders).ToNumber();
                                      });
}

void DWNeuralVoice::GetLanguages(std::vector<unsigned long>& languages) const {
  std::vector<AnalysisLanguage> voice_languages;
  voice_->GetLanguages(voice_languages);
  languages.clear();
  for (AnalysisLanguage language : voice_languages) languages.push_back(ToLanguageNumber(language));
}

// Points to a new empty voice instead of emptying the old one, which other handles may still hold.
void DWNeuralVoice::Clear() { voice_ = std::make_shared<const NeuralVoice>(); }

}  // namespace dwsinger2
