/*
 * Keeps a table of inference engines, keyed by network type and language, and fills it from a
 * voice's models. Initialize empties the table, then has SetEngine build and insert one engine at
 * a time, stopping at the first failure with the earlier engines still in place. GetEngine
 * searches the same table and hands out pointers that stay owned by it, so they end with Finalize
 * or the next Initialize.
 */
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"

#include <utility>

#include "engine/synthesis/neural/dw_dnn_voice.h"

namespace dwsinger2 {

StatusCode DnnSynthesizer::EngineManager::Initialize(DnnVoice& voice) {
  Finalize();
  for (AnalysisLanguage language : voice.GetLanguages()) {
    const StatusCode status = SetEngine(voice, UNIQUE_CTXNN, language);
    if (!(status == StatusCode::CODE_SUCCESS)) return status;
  }
  // The common context network is optional: a voice carries it only when it has one.
  const IDnnManager* models = voice.GetDnnManager();
  if (!voice.GetLanguages().empty() && models != nullptr &&
      models->GetModel(COMMON_CTXNN, AnalysisLanguage::UNKNOWN) != nullptr) {
    const StatusCode status = SetEngine(voice, COMMON_CTXNN, AnalysisLanguage::UNKNOWN);
    if (!(status == StatusCode::CODE_SUCCESS)) return status;
  }
  for (ModelType type : {FFNN, CNN1, CNN2}) {
    const StatusCode status = SetEngine(voice, type, AnalysisLanguage::UNKNOWN);
    if (!(status == StatusCode::CODE_SUCCESS)) return status;
  }
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnSynthesizer::EngineManager::SetEngine(DnnVoice& voice, ModelType type, AnalysisLanguage language) {
  IDnnManager* models = voice.GetDnnManager();
  DnnModel* model = models == nullptr ? nullptr : models->GetModel(type, language);
  if (model == nullptr) return StatusCode::CODE_INVALID_INPUT_ERROR;
  auto engine = std::make_unique<DnnEngine>();
  const StatusCode status = engine->Initialize(*model);
  if (!(status == StatusCode::CODE_SUCCESS)) return status;
  // emplace refuses a key that is already present, so a voice that lists a language twice fails
  // here.
  if (!engines_.emplace(ModelIdentifier{type, language}, std::move(engine)).second)
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  return StatusCode::CODE_SUCCESS;
}

DnnEngine* DnnSynthesizer::EngineManager::GetEngine(ModelType type, AnalysisLanguage language) {
  return const_cast<DnnEngine*>(static_cast<const EngineManager&>(*this).GetEngine(type, language));
}

const DnnEngine* DnnSynthesizer::EngineManager::GetEngine(ModelType type, AnalysisLanguage language) const {
  auto found = engines_.find(ModelIdentifier{type, language});
  // Networks shared between languages are stored under UNKNOWN, so asking for CNN1 with a concrete
  // language finds them on this second try.
  if (found == engines_.end() && language != AnalysisLanguage::UNKNOWN)
    found = engines_.find(ModelIdentifier{type, AnalysisLanguage::UNKNOWN});
  return found == engines_.end() ? nullptr : found->second.get();
}

void DnnSynthesizer::EngineManager::Finalize() {
  // Engines are finalized while the table still owns them; clear() then destroys them.
  for (auto& entry : engines_) entry.second->Finalize();
  engines_.clear();
}

}  // namespace dwsinger2
