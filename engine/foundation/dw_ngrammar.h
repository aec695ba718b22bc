#pragma once

namespace dwsinger2 {

// An n-gram model: additive values of id sequences of length 1 to N. An id list of length n is given
// oldest first, so ids[n - 1] is the newest id.
class INgrammar {
 public:
  virtual ~INgrammar() = default;

  virtual void Add(const unsigned long* ids, unsigned long n, double value) = 0;
  virtual double GetCount(const unsigned long* ids, unsigned long n) const = 0;
  // The count relative to the total of every value added.
  virtual double GetProb(const unsigned long* ids, unsigned long n) const = 0;
  // The order N.
  virtual unsigned long GetNumber() const = 0;
};

}  // namespace dwsinger2
