#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_parameter_vector_modifier.h"
#include "engine/parameters/dw_pattern_value_table.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// A voice modification that an HMM voice file attaches to its durations or to a stream:
//
//   [S][P][D][K][O]:pattern,value,pattern,value...
//
// S is the state range (HTS numbers, from 2), P the index range, D the range of vector elements, K "MEAN"
// or "VARIANCE" (variances follow the means in a PDF vector), O "ADD", "MULTIPLY" or "CEIL". The value of
// the first pattern that matches a phoneme is applied to the elements of D of its states in S.
class HmmVoiceModifier : public IParameterVectorModifier, public IStreamable {
 public:
  static constexpr char OPERATION_NONE = PatternValueTable::OPERATION_NONE;
  static constexpr char OPERATION_ADD = PatternValueTable::OPERATION_ADD;
  static constexpr char OPERATION_MULTIPLY = PatternValueTable::OPERATION_MULTIPLY;
  static constexpr char OPERATION_CEIL = PatternValueTable::OPERATION_CEIL;
  static constexpr std::uint32_t UNBOUNDED = static_cast<std::uint32_t>(-1);

  // The pool must outlive the modifier; patterns of loaded modification texts are added to it.
  explicit HmmVoiceModifier(LabelPatternPool& pool) : table_(pool) {}

  // Replaces the content with one modification_text over vectors of `dimension_count` means (`first` is
  // where the means begin). False for other than six fields, a range of more than two pieces, an odd
  // number of pair items or a pattern the pool refuses.
  bool Load(const std::string& modification_text, unsigned long first, unsigned long dimension_count);
  // Applies the first matching entry's value to the dimension range when state and index lie in their
  // ranges; always true.
  bool Modify(const AnalyzedContext& context, std::size_t state, std::size_t index, double* vector) const override;
  // Whether the modifier stays inside vectors of `length` elements (an empty dimension range always does).
  bool FitsVector(std::uint64_t length) const { return dimensions_[0] > dimensions_[1] || dimensions_[1] < length; }
  void Clear();

  const std::vector<PatternValueTable::Entry>& GetEntries() const { return table_.GetEntries(); }
  std::uint32_t GetFirstState() const { return states_[0]; }
  std::uint32_t GetLastState() const { return states_[1]; }
  std::uint32_t GetFirstIndex() const { return indexes_[0]; }
  std::uint32_t GetLastIndex() const { return indexes_[1]; }
  std::uint32_t GetFirstDimension() const { return dimensions_[0]; }
  std::uint32_t GetLastDimension() const { return dimensions_[1]; }
  char GetOperation() const { return table_.GetOperation(); }

  // Entry count (u32), per entry pattern index (u32) and value (f64), the six range bounds (u32) and the
  // operation (u8). Reading refuses a pattern index the pool does not hold.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  PatternValueTable table_;
  std::uint32_t states_[2] = {0, 0};  // first and last, both included, 0-based
  std::uint32_t indexes_[2] = {0, 0};
  std::uint32_t dimensions_[2] = {0, 0};
};

using HmmVoiceModifiers = std::vector<std::unique_ptr<HmmVoiceModifier>>;

// Whether every modifier stays inside vectors of `length` elements.
bool ModifiersFitVectors(const HmmVoiceModifiers& modifiers, std::uint64_t length);
// The stream form of a list of modifiers: the count (u32), then each modifier. Reading replaces the list
// and creates the modifiers as they arrive.
void WriteModifiers(IOutputStream& stream, const HmmVoiceModifiers& modifiers);
void ReadModifiers(IInputStream& stream, LabelPatternPool& pool, HmmVoiceModifiers& modifiers);

}  // namespace dwsinger2
