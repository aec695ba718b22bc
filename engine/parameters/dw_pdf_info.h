#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// The key by which a PDF is selected: the analysed context of a phoneme and a state within it.
// A PDF is 2 * D * W + M values: W blocks of D means, W blocks of D precisions, and for a
// multi-space stream (M = 1) the voicing weight.
class PdfInfo {
 public:
  virtual ~PdfInfo() { Clear(); }

  void Clear() {
    context.Clear();
    state = 0;
  }

  AnalyzedContext context;
  std::uint64_t state = 0;  // 0-based within the phoneme
};

// Whatever selects PDFs, such as an HMM model. Select may be called from several nodes at once.
class IPdfSelector {
 public:
  virtual ~IPdfSelector() = default;
  // The PDF of the context and state, or null when there is none. The selector owns the memory
  // and keeps it valid as long as it lives.
  virtual const float* Select(const PdfInfo& info) const = 0;
};

}  // namespace dwsinger2
