#pragma once

#include <vector>

#include "engine/foundation/dw_ngrammar.h"
#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// An n-gram model held as dense tables, one per order. Table k holds the (k + 1)-grams and has
// widths[0] * ... * widths[k] entries, widths[k] being the number of ids allowed k steps before the newest.
class FullNgrammar : public INgrammar, public IStreamReadable, public IStreamWritable {
 public:
  void Add(const unsigned long* ids, unsigned long n, double value) override;
  double GetCount(const unsigned long* ids, unsigned long n) const override;
  double GetProb(const unsigned long* ids, unsigned long n) const override;
  unsigned long GetNumber() const override { return tables_.size(); }

  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  void Clear();
  // Sizes the tables for widths listed from the oldest position to the newest; every entry starts at 0.
  void AllocateMemory(const std::vector<unsigned long>& widths);

  const std::vector<unsigned int>& GetWidths() const { return widths_; }
  const std::vector<std::vector<double>>& GetTables() const { return tables_; }
  double GetTotal() const { return total_; }

 private:
  // The entry of the n-gram in table n - 1, or false when an id lies at or above its width.
  bool FindIndex(const unsigned long* ids, unsigned long n, unsigned long long& index) const;

  std::vector<unsigned int> widths_;
  std::vector<std::vector<double>> tables_;
  double total_ = 0.0;
};

}  // namespace dwsinger2
