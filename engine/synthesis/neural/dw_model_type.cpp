#include "engine/synthesis/neural/dw_model_type.h"

#include "engine/text/dw_language.h"

namespace dwsinger2 {

namespace {

const char* TypeName(ModelType type) {
  switch (type) {
    case FFNN: return "FFNN";
    case CNN1: return "CNN1";
    case CNN2: return "CNN2";
    case DURNN: return "DURNN";
    case UNIQUE_CTXNN: return "UNIQUE_CTXNN";
    case COMMON_CTXNN: return "COMMON_CTXNN";
  }
  return "UNKNOWN";
}

}  // namespace

std::string GetModelStr(ModelType type, AnalysisLanguage language) {
  std::string name;
  if (language != AnalysisLanguage::UNKNOWN) name = std::string(ConvertToLanguageStr(language)) + "_";
  return name + TypeName(type);
}

}  // namespace dwsinger2
