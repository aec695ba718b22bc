#pragma once

#include <string_view>
#include <vector>

namespace dwsinger2::crf {

// The map from feature text to feature id of a binary CRF model: a double-array trie of 8-byte units.
// The key's bytes step from a node with base b to the unit at b + byte + 1, whose check must equal b; the
// key's end is the unit at b itself, which holds -(id + 1) as its base.
class FeatureIndex {
 public:
  struct Unit {
    int base = 0;
    unsigned int check = 0;
  };
  static_assert(sizeof(Unit) == 8, "units are stored as two 32-bit values");

  FeatureIndex() = default;
  explicit FeatureIndex(std::vector<Unit> units) : units_(std::move(units)) {}

  // The feature's id, or -1 when the index does not hold it. Never reads outside the units.
  long long Find(std::string_view key) const;

 private:
  std::vector<Unit> units_;
};

}  // namespace dwsinger2::crf
