/*
 * Parses a duration rule of the form [range][block][operation]:pairs and applies it to a duration
 * vector through a table driven by the label's context. Load() turns the range into absolute
 * vector indices, which Modify() hands to the table. ToStream() and FromStream() save and restore
 * the rule.
 */
#include "engine/synthesis/neural/dw_dnn_duration_modifier.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

void DnnDurationModifier::Clear() {
  table_.Clear();
  lower_ = 0;
  upper_ = 0;
}

// Clears first, so a failed load leaves nothing of the previous rule.
bool DnnDurationModifier::Load(const std::string& line, std::size_t mean_offset, std::size_t variance_offset) {
  Clear();
  static const LabelAnalyzer fields_format("[*][*][*]:*");
  AnalyzedContext fields;
  if (!fields_format.Analyze(line, fields) || fields.GetSize() != 4) return false;
  if (!LoadRange(fields[0], fields[1], mean_offset, variance_offset)) return false;
  table_.SetOperation(fields[2]);
  return table_.LoadPairs(fields[3]);
}

bool DnnDurationModifier::LoadRange(const std::string& range, const std::string& block, std::size_t mean_offset,
                                    std::size_t variance_offset) {
  // At most one dash is accepted: "3" means 3 to 3, "3-7" gives both ends, and "3-" runs to the
  // block's last entry.
  const std::size_t dash = range.find('-');
  if (dash != std::string::npos && range.find('-', dash + 1) != std::string::npos) return false;
  // 64-bit arithmetic: a block offset added to a large index must not wrap.
  const std::int64_t block_last = static_cast<std::int64_t>(variance_offset) - static_cast<std::int64_t>(mean_offset) - 1;
  std::int64_t lower = FromStr<unsigned int>(range.substr(0, dash));
  std::int64_t upper = lower;
  if (dash != std::string::npos) {
    const std::string right = range.substr(dash + 1);
    upper = right.empty() ? block_last : FromStr<unsigned int>(right);
  }
  // Any other block name leaves the shift at 0, so the indices count from the vector's start.
  std::int64_t shift = 0;
  if (block == "MEAN") shift = static_cast<std::int64_t>(mean_offset);
  if (block == "VARIANCE") shift = static_cast<std::int64_t>(variance_offset);
  lower += shift;
  upper += shift;
  // Means and variances together: the whole duration vector. A range that would reach past it is refused so
  // that Modify stays inside the vector.
  const std::int64_t length = 2 * static_cast<std::int64_t>(variance_offset) - static_cast<std::int64_t>(mean_offset);
  // With means at 5 and variances at 10 the length is 15: "0-" in VARIANCE becomes 10 to 14 and
  // passes, while "0-5" ends at 15 and is refused.
  if (lower <= upper && (lower < 0 || upper >= length)) return false;
  lower_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(lower, 0, UINT32_MAX));
  upper_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(upper, 0, UINT32_MAX));
  return true;
}

// The block offsets are already part of lower_ and upper_, so the two size arguments go unused.
bool DnnDurationModifier::Modify(const AnalyzedContext& context, std::size_t, std::size_t, double* vector) const {
  table_.Apply(context, vector, lower_, upper_);
  return true;
}

IInputStream& DnnDurationModifier::FromStream(IInputStream& stream) {
  Clear();
  table_.ReadEntries(stream, "DnnDurationModifier::FromStream()");
  std::uint32_t lower = 0;
  std::uint32_t upper = 0;
  std::uint8_t operation = 0;
  // Must keep the order ToStream() writes: table entries, both bounds, then the operation as one
  // byte.
  stream >> lower >> upper >> operation;
  lower_ = lower;
  upper_ = upper;
  table_.SetOperation(static_cast<char>(operation));
  return stream;
}

IOutputStream& DnnDurationModifier::ToStream(IOutputStream& stream) const {
  table_.WriteEntries(stream);
  return stream << lower_ << upper_ << static_cast<std::uint8_t>(table_.GetOperation());
}

}  // namespace dwsinger2
