/*
 * Keeps networks and label compilers in maps keyed by model type and language, and hands them to a
 * DnnVoice as its model runtime. DnnVoiceBuilder gathers settings and entries first; Fill then
 * replays the entries into a new FakeDnnManager from within the voice filler's callback. Settings
 * and models take their dimension keys from one helper, so a voice and its runtime describe a
 * network alike.
 */
#include "tests/support/dw_fake_dnn_manager.h"

#include <stdexcept>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/synthesis/neural/dw_dnn_voice_internal.h"
#include "engine/synthesis/neural/dw_model_type.h"

namespace dwtest {

using dwsinger2::AnalysisLanguage;
using dwsinger2::ModelIdentifier;
using dwsinger2::ModelType;
using dwsinger2::StatusCode;

namespace {

// `name` is the string from GetModelStr and serves as the key prefix. AddModel and
// DnnVoiceBuilder::Model both come through here, so a change to a key reaches the model's own
// description and the voice settings together.
void DescribeModel(dwsinger2::Configuration& configuration, const std::string& name, std::uint64_t inputs,
                   std::uint64_t outputs, std::uint64_t segment) {
  configuration.Set(name + "_NUM_INPUT_DIMENSIONS", std::to_string(inputs));
  configuration.Set(name + "_NUM_OUTPUT_DIMENSIONS", std::to_string(outputs));
  configuration.Set(name + "_SEGMENT_LENGTH", std::to_string(segment));
}

}  // namespace

FakeDnnManager& FakeDnnManager::AddModel(ModelType type, AnalysisLanguage language, std::uint64_t inputs,
                                         std::uint64_t outputs, std::uint64_t segment, bool segmentable) {
  const std::string name = dwsinger2::GetModelStr(type, language);
  dwsinger2::Configuration description;
  DescribeModel(description, name, inputs, outputs, segment);
  Network network;
  // FakeProcessor takes the segment length first, unlike AddModel. The model is given a raw
  // pointer to this processor, so the two are stored together in one Network; moving the Network
  // into the map leaves the processor at its heap address.
  network.processor = std::make_unique<FakeProcessor>(segment, inputs, outputs);
  network.model = std::make_unique<dwsinger2::DnnModel>();
  if (!(network.model->Set(name, network.processor.get(), description, segmentable) == StatusCode::CODE_SUCCESS)) {
    throw std::runtime_error("FakeDnnManager: refused network " + name);
  }
  // Adding the same type and language again replaces the network, after which a reference from an
  // earlier GetProcessor call no longer refers to a live processor.
  networks_.insert_or_assign(ModelIdentifier{type, language}, std::move(network));
  return *this;
}

FakeDnnManager& FakeDnnManager::AddLabelCompiler(ModelType type, AnalysisLanguage language,
                                                 const std::string& question_set) {
  // The analyzer and pool are held by reference and must outlive the manager.
  auto compiler = std::make_unique<dwsinger2::DnnLabelCompiler>(analyzer_, pool_);
  dwsinger2::ConverterFromStringToInputStream stream(question_set);
  if (!(compiler->LoadFromAscii(stream, false) == StatusCode::CODE_SUCCESS)) {
    throw std::runtime_error("FakeDnnManager: refused question set");
  }
  compilers_.insert_or_assign(ModelIdentifier{type, language}, std::move(compiler));
  return *this;
}

FakeProcessor& FakeDnnManager::GetProcessor(ModelType type, AnalysisLanguage language) {
  // Exact match, without the language fallback of GetModel; `at` throws std::out_of_range for a
  // network that was not added.
  return *networks_.at(ModelIdentifier{type, language}).processor;
}

void FakeDnnManager::Clear() {
  networks_.clear();
  compilers_.clear();
}

template <typename T>
const T* FakeDnnManager::Find(const std::map<ModelIdentifier, T>& map, ModelIdentifier id) {
  auto found = map.find(id);
  // A network stored under UNKNOWN answers for a language that has no entry of its own. The result
  // points into the map, so Clear ends its validity.
  if (found == map.end()) found = map.find(ModelIdentifier{id.type, AnalysisLanguage::UNKNOWN});
  return found == map.end() ? nullptr : &found->second;
}

const dwsinger2::DnnModel* FakeDnnManager::GetModel(ModelType type, AnalysisLanguage language) const {
  const Network* network = Find(networks_, ModelIdentifier{type, language});
  return network == nullptr ? nullptr : network->model.get();
}

dwsinger2::DnnModel* FakeDnnManager::GetModel(ModelType type, AnalysisLanguage language) {
  const Network* network = Find(networks_, ModelIdentifier{type, language});
  // The const lookup still gives a mutable model, because constness of a unique_ptr does not
  // extend to what it points to.
  return network == nullptr ? nullptr : network->model.get();
}

const dwsinger2::DnnLabelCompiler* FakeDnnManager::GetLabelCompiler(ModelType type,
                                                                    AnalysisLanguage language) const {
  const auto* compiler = Find(compilers_, ModelIdentifier{type, language});
  return compiler == nullptr ? nullptr : compiler->get();
}

DnnVoiceBuilder& DnnVoiceBuilder::Set(const std::string& key, const std::string& value) {
  settings_.Set(key, value);
  return *this;
}

DnnVoiceBuilder& DnnVoiceBuilder::Model(ModelType type, AnalysisLanguage language, std::uint64_t inputs,
                                        std::uint64_t outputs, std::uint64_t segment, bool segmentable) {
  // The settings change at once, while the network itself is built in Fill, where a refusal shows
  // up.
  DescribeModel(settings_, dwsinger2::GetModelStr(type, language), inputs, outputs, segment);
  models_.push_back({type, language, inputs, outputs, segment, segmentable});
  return *this;
}

DnnVoiceBuilder& DnnVoiceBuilder::LabelCompiler(ModelType type, AnalysisLanguage language,
                                                const std::string& question_set) {
  compilers_.push_back({type, language, question_set});
  return *this;
}

StatusCode DnnVoiceBuilder::Fill(dwsinger2::DnnVoice& voice) const {
  return dwsinger2::detail::DnnVoiceFiller::Fill(
      voice, settings_, [this](const dwsinger2::LabelAnalyzer& analyzer, dwsinger2::LabelPatternPool& pool) {
        // A new manager per call lets one builder fill several voices. It is made here because the
        // analyzer and pool arrive with the callback.
        auto manager = std::make_unique<FakeDnnManager>(analyzer, pool);
        for (const ModelEntry& m : models_) {
          manager->AddModel(m.type, m.language, m.inputs, m.outputs, m.segment, m.segmentable);
        }
        for (const CompilerEntry& c : compilers_) manager->AddLabelCompiler(c.type, c.language, c.question_set);
        return manager;
      });
}

}  // namespace dwtest
