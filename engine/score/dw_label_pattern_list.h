#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_pattern.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// Pooled patterns that match together when any of them matches.
class LabelPatternList : public ILabelPattern, public IStreamable {
 public:
  // The pool must outlive the list.
  explicit LabelPatternList(LabelPatternPool& pool) : pool_(pool) {}

  // Appends the pattern's pool index; false, list unchanged, when the text does not fit the format.
  bool AddPattern(const std::string& pattern);
  // Tries the patterns in list order; an empty list matches nothing.
  bool Match(const AnalyzedContext& context) const override;
  void Clear() { indexes_.clear(); }
  const std::vector<unsigned int>& GetIndexes() const { return indexes_; }

  // Count, then the pool indexes. Reading refuses an index the pool does not hold, so load the pool
  // first.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  LabelPatternPool& pool_;
  std::vector<unsigned int> indexes_;
};

}  // namespace dwsinger2
