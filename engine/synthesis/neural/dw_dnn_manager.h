#pragma once

#include <tuple>

#include "engine/score/dw_analysis_language.h"
#include "engine/synthesis/neural/dw_model_type.h"

namespace dwsinger2 {

class DnnModel;
class DnnLabelCompiler;

// A network by its kind and language (0 for networks of no language); ordered by type, then language.
struct ModelIdentifier {
  ModelType type;
  AnalysisLanguage language;

  friend bool operator<(const ModelIdentifier& a, const ModelIdentifier& b) {
    return std::tie(a.type, a.language) < std::tie(b.type, b.language);
  }
};

// The model runtime of a neural voice: its networks and the label compilers that feed them.
// Null means that the voice has no such network or compiler.
class IDnnManager {
 public:
  // Runs one segment of a network: a whole segment in, a whole segment out.
  class IProcessor {
   public:
    virtual ~IProcessor() = default;
    virtual bool Run(const float* input, float* output) = 0;
    // Whether runs may overlap; a processor that runs on fixed buffers of its own answers false.
    virtual bool RunsConcurrently() const { return false; }
  };

  virtual ~IDnnManager() = default;
  virtual void Clear() = 0;
  virtual const DnnModel* GetModel(ModelType type, AnalysisLanguage language) const = 0;
  virtual DnnModel* GetModel(ModelType type, AnalysisLanguage language) = 0;
  virtual const DnnLabelCompiler* GetLabelCompiler(ModelType type, AnalysisLanguage language) const = 0;
};

}  // namespace dwsinger2
