/*
 * Counts n-grams in dense tables that are sized once, by AllocateMemory or FromStream, and then
 * indexed by id. The widths are kept newest position first, the reverse of the order
 * AllocateMemory takes. Add raises one entry in each table up to the length of its list, and the
 * total once per call; GetProb divides a count by that total.
 */
#include "engine/foundation/dw_full_ngrammar.h"

#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_raw_array_internal.h"

namespace dwsinger2 {

namespace {

constexpr unsigned long long MAX_SIZE = std::numeric_limits<unsigned long long>::max();

// Whether a table of `product` * `width` entries can still be counted in 64 bits.
bool TableSizeFits(unsigned long long product, unsigned long long width) { return product < MAX_SIZE / width; }

}  // namespace

void FullNgrammar::Clear() {
  widths_.clear();
  tables_.clear();
  total_ = 0.0;
}

void FullNgrammar::AllocateMemory(const std::vector<unsigned long>& widths) {
  Clear();
  try {
    unsigned long long product = 1;
    for (auto it = widths.rbegin(); it != widths.rend(); ++it) {
      const unsigned long width = *it;
      // Zero must be refused before TableSizeFits, which divides by the width.
      if (width == 0) throw std::logic_error("FullNgrammar::ReserveMemory() Width list includes zero.");
      if (width > std::numeric_limits<unsigned int>::max() || !TableSizeFits(product, width))
        throw std::overflow_error("FullNgrammar::ReserveMemory() N-gram size is too large.");
      product *= width;
      widths_.push_back(static_cast<unsigned int>(width));
      tables_.emplace_back(product, 0.0);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

// The newest id is the most significant digit and the oldest varies fastest. With widths_ {10, 5},
// the ids {3, 7} give 7 first and then 3 + 5 * 7 = 38, within a table of 50 entries.
bool FullNgrammar::FindIndex(const unsigned long* ids, unsigned long n, unsigned long long& index) const {
  index = 0;
  for (unsigned long k = 0; k < n; ++k) {
    const unsigned long id = ids[n - 1 - k];
    if (id >= widths_[k]) return false;
    index = k == 0 ? id : id + widths_[k] * index;
  }
  return true;
}

void FullNgrammar::Add(const unsigned long* ids, unsigned long n, double value) {
  if (n > tables_.size()) throw std::logic_error("FullNgrammar::Add() ID list size is too large");
  // Every suffix of the list gets the value, the unigram of the newest id first.
  for (unsigned long length = 1; length <= n; ++length) {
    unsigned long long index = 0;
    if (!FindIndex(ids + (n - length), length, index))
      throw std::logic_error("FullNgrammar::Add() ID list is invalid.");
    tables_[length - 1][index] += value;
  }
  total_ += value;
}

double FullNgrammar::GetCount(const unsigned long* ids, unsigned long n) const {
  if (n > tables_.size()) throw std::logic_error("FullNgrammar::GetCount() ID list size is too large");
  // The empty n-gram counts everything added, so its probability is 1 whenever the total is not
  // zero.
  if (n == 0) return total_;
  unsigned long long index = 0;
  if (!FindIndex(ids, n, index)) throw std::logic_error("FullNgrammar::GetCount() ID list is invalid.");
  return tables_[n - 1][index];
}

double FullNgrammar::GetProb(const unsigned long* ids, unsigned long n) const {
  const double count = GetCount(ids, n);
  return total_ == 0.0 ? 0.0 : count / total_;
}

IInputStream& FullNgrammar::FromStream(IInputStream& stream) {
  Clear();
  try {
    unsigned int order = 0;
    stream >> order >> total_;
    unsigned long long product = 1;
    for (unsigned int k = 0; k < order; ++k) {
      unsigned int width = 0;
      stream >> width;
      // The same order of checks as in AllocateMemory, here on widths that come from the stream,
      // before any table is sized from them.
      if (width == 0) throw StreamException("FullNgrammar::FromStream() Width is zero.");
      if (!TableSizeFits(product, width))
        throw StreamException("FullNgrammar::FromStream() N-gram size is too large.");
      product *= width;
      widths_.push_back(width);
      tables_.emplace_back();
      detail::ReadRawArray(stream, tables_.back(), product);
    }
  } catch (...) {
    // A failure midway would otherwise leave the total and some of the tables behind.
    Clear();
    throw;
  }
  return stream;
}

IOutputStream& FullNgrammar::ToStream(IOutputStream& stream) const {
  stream << static_cast<unsigned int>(tables_.size()) << total_;
  unsigned long long product = 1;
  for (unsigned long k = 0; k < tables_.size(); ++k) {
    product *= widths_[k];
    // FromStream works out each table's length from the widths alone, so a table of another length
    // could not be read back.
    if (tables_[k].size() != product) throw StreamException("FullNgrammar::ToStream() Data is invalid.");
    stream << widths_[k];
    detail::WriteRawArray(stream, tables_[k]);
  }
  return stream;
}

}  // namespace dwsinger2
