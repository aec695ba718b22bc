/*
 * Keeps one vector of doubles per id in a fixed array, beside flags set at construction that say
 * which ids may be used. Set, Get and Unset ask Accepts first and answer 5, changing nothing, for
 * a refused id.
 */
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace dwsynthesisdata::detail {

// Curves of a record by public parameter id; only the ids given at construction hold a curve.
class CurveSet {
 public:
  static constexpr std::size_t ID_LIMIT = 13;

  CurveSet(std::initializer_list<unsigned long> accepted) {
    for (unsigned long id : accepted) accepted_[id] = true;
  }

  unsigned long Set(unsigned long id, const std::vector<double>& values) {
    if (!Accepts(id)) return 5;
    curves_[id] = values;
    return 0;
  }
  // An accepted id without a curve answers 0 with an empty vector, the same as after Unset.
  unsigned long Get(unsigned long id, std::vector<double>& values) const {
    if (!Accepts(id)) return 5;
    values = curves_[id];
    return 0;
  }
  unsigned long Unset(unsigned long id) {
    if (!Accepts(id)) return 5;
    curves_[id].clear();
    return 0;
  }
  // The target keeps its own accepted ids, so a curve copied to an id it refuses can't be read
  // there.
  void CopyTo(CurveSet& target) const { target.curves_ = curves_; }

 private:
  // The range test must come first: it keeps the array index in bounds.
  bool Accepts(unsigned long id) const { return id < ID_LIMIT && accepted_[id]; }

  std::array<bool, ID_LIMIT> accepted_{};
  std::array<std::vector<double>, ID_LIMIT> curves_;
};

}  // namespace dwsynthesisdata::detail
