#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// The pattern-and-value pairs of a vector modification with its operation: the value of the first pattern
// that matches a phoneme is added to, multiplies or caps a range of vector elements.
class PatternValueTable {
 public:
  static constexpr char OPERATION_NONE = 0;
  static constexpr char OPERATION_ADD = 'a';
  static constexpr char OPERATION_MULTIPLY = 'm';
  static constexpr char OPERATION_CEIL = 'c';

  struct Entry {
    std::uint32_t pattern = 0;  // index into the pool
    double value = 0;
  };

  // The pool must outlive the table; patterns of loaded pairs are added to it.
  explicit PatternValueTable(LabelPatternPool& pool) : pool_(pool) {}

  // "ADD", "MULTIPLY" or "CEIL"; any other text leaves no operation.
  void SetOperation(const std::string& name);
  void SetOperation(char operation) { operation_ = operation; }
  // Items "pattern,value,..." separated by commas (runs count as one), appended in order. A pair that leaves
  // every vector as it is (0 to add, 1 to multiply by) is dropped, so set the operation first. False for an
  // odd number of items or a pattern the pool refuses; the pairs before it stay.
  bool LoadPairs(const std::string& pairs);
  // Applies the first matching entry's value to the elements first to last, both included.
  void Apply(const AnalyzedContext& context, double* vector, std::uint64_t first, std::uint64_t last) const;
  void Clear();

  const std::vector<Entry>& GetEntries() const { return entries_; }
  char GetOperation() const { return operation_; }

  // The entry count (u32), then per entry the pattern index (u32) and the value (f64). Reading replaces the
  // entries and throws StreamException, naming `reader`, for a pattern index the pool does not hold.
  void ReadEntries(IInputStream& stream, const std::string& reader);
  void WriteEntries(IOutputStream& stream) const;

 private:
  LabelPatternPool& pool_;
  std::vector<Entry> entries_;
  char operation_ = OPERATION_NONE;
};

}  // namespace dwsinger2
