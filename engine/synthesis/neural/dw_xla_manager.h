#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_model_library.h"
#include "engine/synthesis/neural/dw_model_library_reply.h"

namespace dwsinger2 {

// The model runtime of voices whose networks live in an external model library: one session with the
// library, one exported run function per network, one label compiler for all of them.
class XlaManager : public IDnnManager {
 public:
  // Runs one segment through one of the library's run functions.
  class Processor : public IDnnManager::IProcessor {
   public:
    Processor(std::int64_t handle, ModelRunFunction function) : handle_(handle), function_(function) {}
    bool Run(const float* input, float* output) override { return function_(handle_, input, output) != 0; }

   private:
    std::int64_t handle_;
    ModelRunFunction function_;
  };

  // The analyzer and pool must outlive the manager.
  XlaManager(const LabelAnalyzer& analyzer, LabelPatternPool& pool) : label_compiler_(analyzer, pool) {}
  ~XlaManager() override { Clear(); }
  XlaManager(const XlaManager&) = delete;
  XlaManager& operator=(const XlaManager&) = delete;

  // Opens the library from the folders, starts a session, reads the label-compiler record and wraps FFNN,
  // CNN1, CNN2 and, when exported and described, DURNN. CODE_INVALID_INPUT_ERROR for a library that cannot
  // be opened or refuses the session and for a missing FFNN, CNN1 or CNN2; CODE_IO_ERROR for a refused
  // label-compiler record. Every failure code leaves the manager cleared; a stream that ends inside the
  // record throws StreamException.
  StatusCode Load(const Configuration& configuration, IInputStream& stream, const char* library_name,
                  std::uint64_t threads, const std::vector<std::string>& folders);
  // The network of `type` when the library exports its run function and the configuration describes it.
  DnnModel* LoadModel(const Configuration& configuration, ModelType type, bool segmentable);
  bool LoadLabelCompiler(IInputStream& stream);

  // Ends the session: "Finalize" when exported, then the library is closed and every model dropped.
  void Clear() override;
  // By type alone; the language is not looked at.
  const DnnModel* GetModel(ModelType type, AnalysisLanguage language) const override;
  DnnModel* GetModel(ModelType type, AnalysisLanguage language) override;
  // The one compiler, whatever the network.
  const DnnLabelCompiler* GetLabelCompiler(ModelType, AnalysisLanguage) const override { return &label_compiler_; }

 private:
  StatusCode Fail(StatusCode code);

  ModelLibrary library_;
  DnnLabelCompiler label_compiler_;
  std::int64_t handle_ = 0;  // 0: no session
  std::vector<std::unique_ptr<Processor>> processors_;
  std::vector<std::unique_ptr<DnnModel>> models_;
  std::map<ModelType, DnnModel*> model_map_;  // the models above, not owned again
};

}  // namespace dwsinger2
