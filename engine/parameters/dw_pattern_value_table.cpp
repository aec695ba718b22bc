/*
 * Changes a range of vector elements by the value of the first entry whose pattern matches the
 * phoneme's context, so the order of entries matters. Entries come from text through LoadPairs or
 * from a stream through ReadEntries, and name their patterns by index into the shared pool. The
 * operation is not part of the streamed entries and has to be set separately.
 */
#include "engine/parameters/dw_pattern_value_table.h"

#include <algorithm>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/score/dw_label_pattern.h"

namespace dwsinger2 {

void PatternValueTable::SetOperation(const std::string& name) {
  operation_ = OPERATION_NONE;
  if (name == "ADD") operation_ = OPERATION_ADD;
  if (name == "MULTIPLY") operation_ = OPERATION_MULTIPLY;
  if (name == "CEIL") operation_ = OPERATION_CEIL;
}

void PatternValueTable::Clear() {
  entries_.clear();
  operation_ = OPERATION_NONE;
}

bool PatternValueTable::LoadPairs(const std::string& pairs) {
  StringTokenizer tokenizer(pairs, ",", true);
  const std::vector<std::string>& items = tokenizer.GetTokens();
  // An odd count leaves a pattern without a value and is refused before anything is appended.
  if (items.size() % 2 != 0) return false;
  for (size_t i = 0; i < items.size(); i += 2) {
    const unsigned int index = items[i].empty() ? LabelPatternPool::INVALID_INDEX : pool_.GetPatternIndex(items[i]);
    if (index == LabelPatternPool::INVALID_INDEX) return false;
    const double value = FromStr<double>(items[i + 1]);
    if ((operation_ == OPERATION_ADD && value == 0) || (operation_ == OPERATION_MULTIPLY && value == 1)) continue;
    entries_.push_back({index, value});
  }
  return true;
}

void PatternValueTable::Apply(const AnalyzedContext& context, double* vector, std::uint64_t first,
                              std::uint64_t last) const {
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& candidate) {
    return pool_.GetPattern(candidate.pattern)->Match(context);
  });
  if (entry == entries_.end()) return;
  const double x = entry->value;
  // One value serves the whole range: 3 to 5 changes three elements, and a first above last
  // changes none.
  for (std::uint64_t i = first; i <= last; ++i) {
    switch (operation_) {
      case OPERATION_ADD: vector[i] += x; break;
      case OPERATION_MULTIPLY: vector[i] *= x; break;
      // The value is an upper bound: with x = 4, an element of 6 becomes 4 and one of 3 stays.
      case OPERATION_CEIL: vector[i] = std::min(vector[i], x); break;
      default: return;
    }
  }
}

void PatternValueTable::ReadEntries(IInputStream& stream, const std::string& reader) {
  entries_.clear();
  std::uint32_t count = 0;
  stream >> count;
  // Collecting into a local vector leaves the table empty, not partly filled, when an entry is
  // rejected or reading throws.
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry entry;
    stream >> entry.pattern >> entry.value;
    // Apply looks the pattern up without checking its index, so the range is enforced here.
    if (entry.pattern >= pool_.GetSize()) {
      throw StreamException(reader + " Pattern index " + std::to_string(entry.pattern) + " is not in the pool of " +
                            std::to_string(pool_.GetSize()) + " patterns.");
    }
    entries.push_back(entry);
  }
  entries_ = std::move(entries);
}

void PatternValueTable::WriteEntries(IOutputStream& stream) const {
  stream << static_cast<std::uint32_t>(entries_.size());
  for (const Entry& entry : entries_) stream << entry.pattern << entry.value;
}

}  // namespace dwsinger2
