#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

namespace {

const std::string EMPTY_STRING;

}  // namespace

LabelContextExtractor LabelContextExtractor::Create(const LabelAnalyzer& analyzer, const std::string& left,
                                                    const std::string& right) {
  // The probe puts one marked field between the two delimiters and lets "*" stand for the rest.
  std::string probe;
  if (!left.empty()) probe += "*" + left;
  probe += "x";
  if (!right.empty()) probe += right + "*";
  LabelContextExtractor extractor;
  analyzer.Analyze(probe, extractor);
  return extractor;
}

void LabelContextExtractor::Set(size_t index, const std::string& text) {
  if (!text.empty()) {
    index_ = index;
  } else if (index == index_) {
    index_ = INVALID_INDEX;
  }
}

const std::string& LabelContextExtractor::Extract(const AnalyzedContext& context) const {
  if (!IsValid() || index_ >= context.GetSize()) return EMPTY_STRING;
  return context[index_];
}

}  // namespace dwsinger2
