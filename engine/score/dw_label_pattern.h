#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

class ILabelPattern {
 public:
  virtual ~ILabelPattern() = default;
  virtual bool Match(const AnalyzedContext& context) const = 0;
};

// A wildcard pattern over label fields: the texts that some fields must have. In a constraint text
// "?" stands for any one character.
class LabelPattern : public LabelAnalyzer::IResult, public ILabelPattern, public IStreamable {
 public:
  // A non-empty text constrains the field (replacing its text); an empty text lifts the constraint.
  void Set(size_t index, const std::string& text) override;
  virtual void Clear();
  // True when every constraint holds; a pattern without constraints matches every context.
  bool Match(const AnalyzedContext& context) const override;

  // Count, field numbers, text block size, then each text with a zero byte. Reading replaces the
  // constraints and refuses a malformed text block with StreamException.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  const std::vector<unsigned int>& GetFieldNumbers() const { return field_numbers_; }
  const std::vector<std::string>& GetFieldTexts() const { return field_texts_; }

 private:
  // Equal length, common order.
  std::vector<unsigned int> field_numbers_;
  std::vector<std::string> field_texts_;
};

}  // namespace dwsinger2
