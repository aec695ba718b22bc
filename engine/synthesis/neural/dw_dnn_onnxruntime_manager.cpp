/*
 * Reads a voice's label compilers and networks from one stream and looks them up by type and
 * language. Load reads the records strictly in stream order, LoadModel checks each network against
 * the configuration, and Insert pairs it with its compiler in the module map. The lists own the
 * objects while the map holds plain pointers into them, so pointers handed out earlier end with
 * the next Load or Clear.
 */
#include "engine/synthesis/neural/dw_dnn_onnxruntime_manager.h"

namespace dwsinger2 {

namespace {

constexpr AnalysisLanguage ANY_LANGUAGE = AnalysisLanguage::UNKNOWN;

// True when a × b fits and equals `size`.
bool HoldsExactly(std::size_t size, std::uint64_t a, std::uint64_t b) {
  // A wrapped product could match by accident: 2^32 × 2^32 wraps to 0 and would equal the size of
  // an empty tensor.
  std::uint64_t product = 0;
  return !__builtin_mul_overflow(a, b, &product) && product == size;
}

}  // namespace

bool DnnOnnxRuntimeManager::Processor::Run(const float* input, float* output) {
  return set_.RunOnCallerBuffers(0, {input}, {output}) == StatusCode::CODE_SUCCESS;
}

StatusCode DnnOnnxRuntimeManager::Load(const Configuration& configuration, IInputStream& stream,
                                       const std::vector<AnalysisLanguage>& languages) {
  Clear();
  DnnLabelCompiler* common = LoadLabelCompiler(stream);
  if (common == nullptr) {
    Clear();
    return StatusCode::CODE_INVALID_INPUT_ERROR;
  }
  if (!languages.empty()) {
    std::vector<std::pair<ModelIdentifier, bool>> context_models;
    for (AnalysisLanguage language : languages) context_models.push_back({{UNIQUE_CTXNN, language}, true});
    context_models.push_back({{COMMON_CTXNN, ANY_LANGUAGE}, true});
    for (const auto& [id, segmentable] : context_models) {
      // The compiler is read even if the model after it turns out to be absent, because the stream
      // must move past its record. Such a compiler stays owned by the list with no module pointing
      // to it.
      DnnLabelCompiler* compiler = LoadLabelCompiler(stream);
      if (compiler == nullptr) {
        Clear();
        return StatusCode::CODE_INVALID_INPUT_ERROR;
      }
      DnnModel* model = LoadModel(stream, configuration, id, segmentable);
      // An absent model is skipped without error. A language listed twice fails here if both of
      // its networks load.
      if (model != nullptr && !Insert(id, model, compiler)) {
        Clear();
        return StatusCode::CODE_INVALID_INPUT_ERROR;
      }
    }
  }
  const std::pair<ModelIdentifier, bool> common_models[] = {
      {{FFNN, ANY_LANGUAGE}, true},
      {{CNN1, ANY_LANGUAGE}, false},
      {{CNN2, ANY_LANGUAGE}, false},
      {{DURNN, ANY_LANGUAGE}, true},
  };
  for (const auto& [id, segmentable] : common_models) {
    DnnModel* model = LoadModel(stream, configuration, id, segmentable);
    if (model != nullptr && !Insert(id, model, common)) {
      Clear();
      return StatusCode::CODE_INVALID_INPUT_ERROR;
    }
  }
  return StatusCode::CODE_SUCCESS;
}

void DnnOnnxRuntimeManager::Clear() {
  // Users go before what they refer to: modules point to models and compilers, models to
  // processors, and processors to model sets.
  modules_.clear();
  models_.clear();
  processors_.clear();
  label_compilers_.clear();
  model_sets_.clear();
}

DnnModel* DnnOnnxRuntimeManager::LoadModel(IInputStream& stream, const Configuration& configuration,
                                           ModelIdentifier id, bool segmentable) {
  auto set = std::make_unique<OnnxRuntimeModelSet>();
  set->FromStream(stream);
  if (set->GetNumModels() == 0) return nullptr;
  // The processor refers to the set object itself, which stays in place when its unique_ptr moves
  // into the list below.
  auto processor = std::make_unique<Processor>(*set);
  auto model = std::make_unique<DnnModel>();
  if (!(model->Set(GetModelStr(id.type, id.language), processor.get(), configuration, segmentable) ==
        StatusCode::CODE_SUCCESS)) {
    return nullptr;
  }
  // The engine hands the processor whole segments, so a network whose tensors hold anything else would be
  // read or written past their buffers.
  const std::uint64_t segment = model->GetSegmentLength();
  if (set->GetNumInputTensors(0) == 0 || set->GetNumOutputTensors(0) == 0 ||
      !HoldsExactly(set->GetInputSize(0, 0), segment, model->GetNumInputDimensions()) ||
      !HoldsExactly(set->GetOutputSize(0, 0), segment, model->GetNumOutputDimensions())) {
    return nullptr;
  }
  // Ownership passes to the lists only after all checks, so a rejected network is freed on return.
  model_sets_.push_back(std::move(set));
  processors_.push_back(std::move(processor));
  return models_.emplace_back(std::move(model)).get();
}

DnnLabelCompiler* DnnOnnxRuntimeManager::LoadLabelCompiler(IInputStream& stream) {
  // The compiler joins the list before it loads, so one that fails remains there until Clear.
  DnnLabelCompiler& compiler = *label_compilers_.emplace_back(std::make_unique<DnnLabelCompiler>(analyzer_, pool_));
  return compiler.Load(stream) == StatusCode::CODE_SUCCESS ? &compiler : nullptr;
}

bool DnnOnnxRuntimeManager::Insert(ModelIdentifier id, DnnModel* model, DnnLabelCompiler* compiler) {
  return modules_.emplace(id, Module{model, compiler}).second;
}

const DnnOnnxRuntimeManager::Module* DnnOnnxRuntimeManager::Find(ModelIdentifier id) const {
  const auto found = modules_.find(id);
  return found == modules_.end() ? nullptr : &found->second;
}

const DnnModel* DnnOnnxRuntimeManager::GetModel(ModelType type, AnalysisLanguage language) const {
  if (const Module* module = Find({type, language})) return module->model;
  // The second call asks for ANY_LANGUAGE, so the fallback happens at most once. It keeps the
  // type: a missing UNIQUE_CTXNN doesn't turn into COMMON_CTXNN.
  return language != ANY_LANGUAGE ? GetModel(type, ANY_LANGUAGE) : nullptr;
}

DnnModel* DnnOnnxRuntimeManager::GetModel(ModelType type, AnalysisLanguage language) {
  if (const Module* module = Find({type, language})) return module->model;
  return language != ANY_LANGUAGE ? GetModel(type, ANY_LANGUAGE) : nullptr;
}

const DnnLabelCompiler* DnnOnnxRuntimeManager::GetLabelCompiler(ModelType type, AnalysisLanguage language) const {
  if (const Module* module = Find({type, language})) return module->label_compiler;
  return language != ANY_LANGUAGE ? GetLabelCompiler(type, ANY_LANGUAGE) : nullptr;
}

}  // namespace dwsinger2
