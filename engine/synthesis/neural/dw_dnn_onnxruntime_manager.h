#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_onnxruntime_model_set.h"

namespace dwsinger2 {

// The model runtime of voices whose networks are onnxruntime model sets stored in the voice stream.
//
// Records, after the voice's configuration: the common label compiler; when the voice lists languages, per
// language a label compiler and the (UNIQUE_CTXNN, language) model set, then a label compiler and the
// (COMMON_CTXNN, 0) set; then the FFNN, CNN1, CNN2 and DURNN sets, paired with the common compiler. A set with
// no network, or one the voice's configuration does not describe, is an absent model.
class DnnOnnxRuntimeManager : public IDnnManager {
 public:
  // Runs network 0 of a model set on one segment.
  class Processor : public IDnnManager::IProcessor {
   public:
    explicit Processor(OnnxRuntimeModelSet& set) : set_(set) {}
    // Runs on the caller's floats, so that runs of one network may overlap.
    bool Run(const float* input, float* output) override;
    bool RunsConcurrently() const override { return true; }

   private:
    OnnxRuntimeModelSet& set_;
  };

  // A model with the label compiler that feeds it; both owned by the manager's lists.
  struct Module {
    DnnModel* model = nullptr;
    DnnLabelCompiler* label_compiler = nullptr;
  };

  // The analyzer and pool are handed to every label compiler and must outlive the manager.
  DnnOnnxRuntimeManager(const LabelAnalyzer& analyzer, LabelPatternPool& pool)
      : analyzer_(analyzer), pool_(pool) {}
  ~DnnOnnxRuntimeManager() override = default;
  DnnOnnxRuntimeManager(const DnnOnnxRuntimeManager&) = delete;
  DnnOnnxRuntimeManager& operator=(const DnnOnnxRuntimeManager&) = delete;

  // CODE_INVALID_INPUT_ERROR, leaving the manager empty, when a label compiler does not load or a model key
  // occurs twice. Stream and model-loading exceptions pass on and leave the manager partly filled.
  StatusCode Load(const Configuration& configuration, IInputStream& stream,
                  const std::vector<AnalysisLanguage>& languages);
  void Clear() override;

  // Exact key first, then the same type under language 0.
  const DnnModel* GetModel(ModelType type, AnalysisLanguage language) const override;
  DnnModel* GetModel(ModelType type, AnalysisLanguage language) override;
  const DnnLabelCompiler* GetLabelCompiler(ModelType type, AnalysisLanguage language) const override;

  // Reads one model-set body; null when it holds no network, when the configuration lacks the network's
  // keys, or when its first input or output tensor does not hold exactly one segment of frames.
  DnnModel* LoadModel(IInputStream& stream, const Configuration& configuration, ModelIdentifier id,
                      bool segmentable);
  // Reads one label-compiler record; null when it does not load.
  DnnLabelCompiler* LoadLabelCompiler(IInputStream& stream);

 private:
  // False when the key is already present.
  bool Insert(ModelIdentifier id, DnnModel* model, DnnLabelCompiler* compiler);
  const Module* Find(ModelIdentifier id) const;

  const LabelAnalyzer& analyzer_;
  LabelPatternPool& pool_;
  std::vector<std::unique_ptr<OnnxRuntimeModelSet>> model_sets_;
  std::vector<std::unique_ptr<DnnLabelCompiler>> label_compilers_;
  std::vector<std::unique_ptr<Processor>> processors_;
  std::vector<std::unique_ptr<DnnModel>> models_;
  std::map<ModelIdentifier, Module> modules_;
};

}  // namespace dwsinger2
