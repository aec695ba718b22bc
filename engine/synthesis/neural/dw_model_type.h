#pragma once

#include <cstdint>
#include <string>

#include "engine/score/dw_analysis_language.h"

namespace dwsinger2 {

// The kinds of network a neural voice carries.
enum ModelType : std::int32_t {
  FFNN = 1,
  CNN1 = 2,
  CNN2 = 3,
  DURNN = 4,
  UNIQUE_CTXNN = 5,
  COMMON_CTXNN = 6,
};

// The network's name, the stem of its configuration keys: "FFNN" for language 0, "ja_JP_UNIQUE_CTXNN" for
// a language; "UNKNOWN" stands for a type outside 1 to 6.
std::string GetModelStr(ModelType type, AnalysisLanguage language);

}  // namespace dwsinger2
