#pragma once

#include <cstddef>

#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Rewrites a delivered vector in place according to its phoneme context and state.
class IParameterVectorModifier {
 public:
  virtual ~IParameterVectorModifier() = default;
  // A modifier that does not apply leaves the vector alone and returns true; false only on failure.
  virtual bool Modify(const AnalyzedContext& context, std::size_t state, std::size_t index, double* vector) const = 0;
};

}  // namespace dwsinger2
