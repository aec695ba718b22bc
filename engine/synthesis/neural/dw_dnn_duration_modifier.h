#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_parameter_vector_modifier.h"
#include "engine/parameters/dw_pattern_value_table.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// One duration-correction line of a neural voice, applied to the duration vector of a phoneme (means from the
// mean offset, variances from the variance offset):
//
//   [RANGE][BLOCK][OPERATION]:pattern,value,pattern,value...
//
// RANGE is "N", "N-M", "-M", "N-" or "-" inside the block; BLOCK "MEAN" or "VARIANCE" picks the block;
// OPERATION is "ADD", "MULTIPLY" or "CEIL". The value of the first pattern matching the phoneme is applied to
// every entry of the range.
class DnnDurationModifier : public IParameterVectorModifier, public IStreamable {
 public:
  static constexpr char OPERATION_NONE = PatternValueTable::OPERATION_NONE;
  static constexpr char OPERATION_ADD = PatternValueTable::OPERATION_ADD;
  static constexpr char OPERATION_MULTIPLY = PatternValueTable::OPERATION_MULTIPLY;
  static constexpr char OPERATION_CEIL = PatternValueTable::OPERATION_CEIL;

  using PatternAndValue = PatternValueTable::Entry;

  // The pool must outlive the modifier; patterns of loaded lines are added to it.
  explicit DnnDurationModifier(LabelPatternPool& pool) : table_(pool) {}

  // Replaces the content with one line. False for a line without the four fields, a range with more than one
  // "-" or reaching past the duration vector (2 × variance offset − mean offset entries), an odd number of
  // pattern and value pieces, or a pattern the pool refuses (the pairs before it stay).
  bool Load(const std::string& line, std::size_t mean_offset, std::size_t variance_offset);
  // Applies the first matching pair's value to the range; always true. `state` and `index` are not used.
  bool Modify(const AnalyzedContext& context, std::size_t state, std::size_t index, double* vector) const override;
  void Clear();

  // Entry count (u32), per entry pattern index (u32) and value (f64), lower (u32), upper (u32), operation (u8).
  // Reading replaces the content; a pattern index the pool does not hold throws StreamException and leaves the
  // modifier cleared.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  const std::vector<PatternAndValue>& GetEntries() const { return table_.GetEntries(); }
  std::uint32_t GetLowerIndex() const { return lower_; }
  std::uint32_t GetUpperIndex() const { return upper_; }
  char GetOperation() const { return table_.GetOperation(); }

 private:
  bool LoadRange(const std::string& range, const std::string& block, std::size_t mean_offset,
                 std::size_t variance_offset);

  PatternValueTable table_;
  std::uint32_t lower_ = 0;  // both ends included, already shifted into the block
  std::uint32_t upper_ = 0;
};

}  // namespace dwsinger2
