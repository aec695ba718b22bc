#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Maps an id to one consecutive run of results, each a pair of 32-bit values. Id 0 stands for no id.
class IdTable : public IStreamReadable, public IStreamWritable {
 public:
  // One result, named by the table and its index; valid while the table is unchanged.
  class Result {
   public:
    Result(const IdTable& table, unsigned long index) : table_(&table), index_(index) {}
    virtual ~Result() = default;
    unsigned long GetFirst() const { return table_->first_values_[index_]; }
    unsigned long GetSecond() const { return table_->second_values_[index_]; }

   private:
    const IdTable* table_;
    unsigned long index_;
  };

  // The results of one id; valid while the table is unchanged.
  class ResultList {
   public:
    ResultList(const IdTable& table, unsigned long id) : table_(&table), id_(id) {}
    virtual ~ResultList() = default;
    // 0 for id 0.
    unsigned long Size() const;
    // Throws std::out_of_range for the list of id 0 or an index not below the size.
    Result GetResult(unsigned long i) const;

   private:
    const IdTable* table_;
    unsigned long id_;
  };

  void Clear();

  // Appends one result (low 32 bits of each value) to the id. False, changing nothing, when the id
  // already has results that are not the last ones added, or has the most results a count holds.
  bool Add(unsigned long id, unsigned long first, unsigned long second);

  // 0 for an id beyond the table.
  unsigned short GetNumResults(unsigned long id) const;
  // An id beyond the table gives the list of id 0.
  ResultList GetResultList(unsigned long id) const;
  // The first id not yet in the table: 1 when the table is empty.
  unsigned long GetNextEnableId() const;

  // Refuses counts that disagree and result runs that reach beyond the result arrays; the table is
  // left empty after any failure.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  void Validate() const;

  std::vector<std::uint16_t> counts_;
  std::vector<std::uint32_t> firsts_;
  std::vector<std::uint32_t> first_values_;
  std::vector<std::uint32_t> second_values_;
};

}  // namespace dwsinger2
