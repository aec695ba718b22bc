/*
 * Stores a list as indexes into a shared pool, so lists that use the same text share one parsed
 * pattern. Match looks each index up in the pool, so clearing or reloading the pool makes the
 * indexes held here stale.
 */
#include "engine/score/dw_label_pattern_list.h"

#include "engine/score/dw_label_stream_internal.h"

namespace dwsinger2 {

bool LabelPatternList::AddPattern(const std::string& pattern) {
  // An empty text does not return false here: the pool throws std::invalid_argument.
  const unsigned int index = pool_.GetPatternIndex(pattern);
  if (index == LabelPatternPool::INVALID_INDEX) return false;
  indexes_.push_back(index);
  return true;
}

bool LabelPatternList::Match(const AnalyzedContext& context) const {
  for (const unsigned int index : indexes_) {
    if (pool_.GetPattern(index)->Match(context)) return true;
  }
  return false;
}

IInputStream& LabelPatternList::FromStream(IInputStream& stream) {
  indexes_.clear();
  unsigned int count = 0;
  stream >> count;
  std::vector<unsigned int> indexes = detail::ReadArray<unsigned int>(stream, count);
  // Checked before the member is replaced, so a refused stream leaves the list empty.
  detail::CheckPoolIndexes(indexes, pool_.GetSize(), "LabelPatternList");
  indexes_ = std::move(indexes);
  return stream;
}

IOutputStream& LabelPatternList::ToStream(IOutputStream& stream) const {
  stream << detail::CountOf(indexes_.size(), "LabelPatternList");
  detail::WriteArray(stream, indexes_);
  return stream;
}

}  // namespace dwsinger2
