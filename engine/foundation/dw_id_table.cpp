/*
 * Stores a list of results per integer id in parallel arrays: a count and a start index for each
 * id, two values for each result. Adding appends to the value arrays, so the results of one id
 * must be added without another id's in between. Lists and results hold only a table pointer with
 * an id or index and look the arrays up on access. Loading replaces everything and checks each run
 * before returning.
 */
#include "engine/foundation/dw_id_table.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_raw_array_internal.h"

namespace dwsinger2 {

unsigned long IdTable::ResultList::Size() const { return id_ == 0 ? 0 : table_->GetNumResults(id_); }

IdTable::Result IdTable::ResultList::GetResult(unsigned long i) const {
  // This also guards firsts_[id_] below: id 0 and ids beyond the table have size 0, so they throw
  // here for any index.
  if (i >= Size()) throw std::out_of_range("IdTable::ResultList::GetResult() Index is out of range.");
  return Result(*table_, table_->firsts_[id_] + i);
}

void IdTable::Clear() {
  counts_.clear();
  firsts_.clear();
  first_values_.clear();
  second_values_.clear();
}

bool IdTable::Add(unsigned long id, unsigned long first, unsigned long second) {
  const std::uint64_t total = first_values_.size();
  if (total >= std::numeric_limits<std::uint32_t>::max()) return false;
  if (id < counts_.size() && counts_[id] > 0) {
    // A run can grow only at the end of the value arrays. If id 1 holds results 0 and 1 and id 2
    // holds result 2, another result for id 1 is refused, because 0 + 2 is not 3.
    if (firsts_[id] + std::uint64_t{counts_[id]} != total) return false;
    if (counts_[id] == std::numeric_limits<std::uint16_t>::max()) return false;
  }
  if (id >= counts_.size()) {
    counts_.resize(id + 1, 0);
    firsts_.resize(id + 1, 0);
  }
  // The start is fixed when the first result arrives, not when the slot is made, since other ids
  // may have added results in between.
  if (counts_[id] == 0) firsts_[id] = static_cast<std::uint32_t>(total);
  first_values_.push_back(static_cast<std::uint32_t>(first));
  second_values_.push_back(static_cast<std::uint32_t>(second));
  ++counts_[id];
  return true;
}

unsigned short IdTable::GetNumResults(unsigned long id) const { return id < counts_.size() ? counts_[id] : 0; }

IdTable::ResultList IdTable::GetResultList(unsigned long id) const {
  return ResultList(*this, id < counts_.size() ? id : 0);
}

unsigned long IdTable::GetNextEnableId() const { return counts_.empty() ? 1 : counts_.size(); }

void IdTable::Validate() const {
  const std::uint64_t total = first_values_.size();
  for (std::size_t id = 0; id < counts_.size(); ++id) {
    // Summed in 64 bits so that it cannot wrap. With 10 results, a run of 2 from 8 passes and a
    // run of 3 from 8 throws.
    if (std::uint64_t{firsts_[id]} + counts_[id] > total) {
      throw StreamException("IdTable::FromStream() Invalid format. The " + std::to_string(counts_[id]) +
                            " results of id " + std::to_string(id) + " from " + std::to_string(firsts_[id]) +
                            " run past the " + std::to_string(total) + " results.");
    }
  }
}

IInputStream& IdTable::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned long long ids = 0;
    unsigned long long results = 0;
    stream >> ids >> results;
    if (ids == 0 && results != 0) throw StreamException("IdTable::FromStream() Invalid format.");
    if (ids == 0) return stream;
    detail::ReadRawArray(stream, counts_, ids);
    detail::ReadRawArray(stream, firsts_, ids);
    detail::ReadRawArray(stream, first_values_, results);
    detail::ReadRawArray(stream, second_values_, results);
    Validate();
  } catch (...) {
    // Partly read arrays must not survive, as the lookups index them without further checks.
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& IdTable::ToStream(IOutputStream& stream) const {
  if (counts_.size() != firsts_.size()) throw StreamException("IdTable::ToStream() Data is invalid.");
  const unsigned long long ids = counts_.size();
  const unsigned long long results = first_values_.size();
  stream << ids << results;
  if (ids == 0 && results != 0) throw StreamException("IdTable::ToStream() Invalid format.");
  if (ids == 0) return stream;
  detail::WriteRawArray(stream, counts_);
  detail::WriteRawArray(stream, firsts_);
  detail::WriteRawArray(stream, first_values_);
  detail::WriteRawArray(stream, second_values_);
  return stream;
}

}  // namespace dwsinger2
