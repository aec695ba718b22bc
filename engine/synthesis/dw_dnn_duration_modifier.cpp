/*
 * Reads a rule line into an element range, an operation and pattern-value pairs, and applies the
 * value of the first pattern that matches a context to that range of a duration vector. Patterns
 * are kept as indices into pool_, so the entries mean something only together with that pool. The
 * stream methods save and restore the rule without the pool.
 */
#include "engine/synthesis/dw_dnn_duration_modifier.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern.h"

namespace dwsinger2 {

namespace {

// Any other text gives OPERATION_NONE, which Load accepts and with which Modify changes nothing.
char OperationOf(const std::string& text) {
  if (text == "ADD") return DnnDurationModifier::OPERATION_ADD;
  if (text == "MULTIPLY") return DnnDurationModifier::OPERATION_MULTIPLY;
  if (text == "CEIL") return DnnDurationModifier::OPERATION_CEIL;
  return DnnDurationModifier::OPERATION_NONE;
}

}  // namespace

void DnnDurationModifier::Clear() {
  entries_.clear();
  lower_ = 0;
  upper_ = 0;
  operation_ = OPERATION_NONE;
}

// Takes a line such as "[0-2][MEAN][MULTIPLY]:p,1.5": range, block, operation, then pairs. The old
// rule is cleared first, so a refused line does not bring it back.
bool DnnDurationModifier::Load(const std::string& line, std::size_t mean_offset, std::size_t variance_offset) {
  Clear();
  static const LabelAnalyzer fields_format("[*][*][*]:*");
  AnalyzedContext fields;
  if (!fields_format.Analyze(line, fields) || fields.GetSize() != 4) return false;
  if (!LoadRange(fields[0], fields[1], mean_offset, variance_offset)) return false;
  // Set before the pairs are read, because LoadPairs decides by the operation which values have no
  // effect.
  operation_ = OperationOf(fields[2]);
  return LoadPairs(fields[3]);
}

// With mean_offset 5 and variance_offset 10, a block has 5 elements, block_last is 4 and the
// vector length is 15. "1-" then gives 1 to 4, which becomes 6 to 9 for MEAN and 11 to 14 for
// VARIANCE. Any other block text shifts nothing, so the indices count from the start of the
// vector.
bool DnnDurationModifier::LoadRange(const std::string& range, const std::string& block, std::size_t mean_offset,
                                    std::size_t variance_offset) {
  const std::size_t dash = range.find('-');
  if (dash != std::string::npos && range.find('-', dash + 1) != std::string::npos) return false;
  // 64-bit arithmetic: a block offset added to a large index must not wrap.
  const std::int64_t block_last = static_cast<std::int64_t>(variance_offset) - static_cast<std::int64_t>(mean_offset) - 1;
  // Without a dash the whole text is the number, and "3" means element 3 alone.
  std::int64_t lower = FromStr<unsigned int>(range.substr(0, dash));
  std::int64_t upper = lower;
  if (dash != std::string::npos) {
    const std::string right = range.substr(dash + 1);
    upper = right.empty() ? block_last : FromStr<unsigned int>(right);
  }
  std::int64_t shift = 0;
  if (block == "MEAN") shift = static_cast<std::int64_t>(mean_offset);
  if (block == "VARIANCE") shift = static_cast<std::int64_t>(variance_offset);
  lower += shift;
  upper += shift;
  // Means and variances together: the whole duration vector. A range that would reach past it is refused so
  // that Modify stays inside the vector.
  const std::int64_t length = 2 * static_cast<std::int64_t>(variance_offset) - static_cast<std::int64_t>(mean_offset);
  if (lower <= upper && (lower < 0 || upper >= length)) return false;
  lower_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(lower, 0, UINT32_MAX));
  upper_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(upper, 0, UINT32_MAX));
  return true;
}

// Pieces alternate between pattern and value, so an odd count is refused. Entries keep the order
// of the line, which decides the match in Modify.
bool DnnDurationModifier::LoadPairs(const std::string& pairs) {
  StringTokenizer tokenizer(pairs, ",", true);
  const std::vector<std::string>& pieces = tokenizer.GetTokens();
  if (pieces.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < pieces.size(); i += 2) {
    const unsigned int index =
        pieces[i].empty() ? LabelPatternPool::INVALID_INDEX : pool_.GetPatternIndex(pieces[i]);
    if (index == LabelPatternPool::INVALID_INDEX) return false;
    const double value = FromStr<double>(pieces[i + 1]);
    // Adding 0 or multiplying by 1 changes nothing, so the pair is not stored and a later matching
    // pattern can apply. Its pattern was looked up above, so an invalid one still fails the load.
    if ((operation_ == OPERATION_ADD && value == 0) || (operation_ == OPERATION_MULTIPLY && value == 1)) continue;
    entries_.push_back({index, value});
  }
  return true;
}

// No match is a success that leaves the vector alone. The caller's vector must reach at least to
// upper_, as no length is checked here.
bool DnnDurationModifier::Modify(const AnalyzedContext& context, std::size_t, std::size_t, double* vector) const {
  const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const PatternAndValue& candidate) {
    return pool_.GetPattern(candidate.pattern)->Match(context);
  });
  if (entry == entries_.end()) return true;
  const double x = entry->value;
  // The counter is wider than upper_: a 32-bit one could never pass an upper_ of UINT32_MAX.
  for (std::uint64_t i = lower_; i <= upper_; ++i) {
    switch (operation_) {
      case OPERATION_ADD: vector[i] += x; break;
      case OPERATION_MULTIPLY: vector[i] *= x; break;
      // An upper limit: with x = 5, a 7 becomes 5 and a 3 stays.
      case OPERATION_CEIL: vector[i] = std::min(vector[i], x); break;
      default: break;
    }
  }
  return true;
}

// The pool must be filled before this call, since indices are checked against it. Everything is
// read into locals first, so a throw leaves an empty rule, neither the old one nor half of the new
// one.
IInputStream& DnnDurationModifier::FromStream(IInputStream& stream) {
  Clear();
  std::uint32_t count = 0;
  stream >> count;
  std::vector<PatternAndValue> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    PatternAndValue entry;
    stream >> entry.pattern >> entry.value;
    if (entry.pattern >= pool_.GetSize()) {
      throw StreamException("DnnDurationModifier::FromStream() Pattern index " + std::to_string(entry.pattern) +
                            " is not in the pool of " + std::to_string(pool_.GetSize()) + " patterns.");
    }
    entries.push_back(entry);
  }
  std::uint32_t lower = 0;
  std::uint32_t upper = 0;
  std::uint8_t operation = 0;
  stream >> lower >> upper >> operation;
  entries_ = std::move(entries);
  lower_ = lower;
  upper_ = upper;
  operation_ = static_cast<char>(operation);
  return stream;
}

// Count, pairs, lower, upper, operation byte: FromStream reads the same order and widths, so the
// two must change together.
IOutputStream& DnnDurationModifier::ToStream(IOutputStream& stream) const {
  stream << static_cast<std::uint32_t>(entries_.size());
  for (const PatternAndValue& entry : entries_) stream << entry.pattern << entry.value;
  return stream << lower_ << upper_ << static_cast<std::uint8_t>(operation_);
}

}  // namespace dwsinger2
