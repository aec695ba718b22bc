#pragma once

#include <string>

#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

// Names one field of a format by the delimiters on its two sides, so that code reads, say, the
// current phoneme of any format without knowing its field number.
class LabelContextExtractor : public LabelAnalyzer::IResult {
 public:
  static constexpr size_t INVALID_INDEX = static_cast<size_t>(-1);

  // The first field of the format, from its start, with `left` right before it and `right` right
  // after it; an empty side is not checked. Invalid when there is none.
  static LabelContextExtractor Create(const LabelAnalyzer& analyzer, const std::string& left,
                                      const std::string& right);

  void Clear() { index_ = INVALID_INDEX; }
  bool IsValid() const { return index_ != INVALID_INDEX; }
  size_t GetIndex() const { return index_; }

  // A non-empty text makes `index` this extractor's field; an empty text for the current field
  // makes the extractor invalid.
  void Set(size_t index, const std::string& text) override;

  // The context's field, or an empty string when invalid or when the context lacks the field.
  const std::string& Extract(const AnalyzedContext& context) const;

 private:
  size_t index_ = INVALID_INDEX;
};

}  // namespace dwsinger2
