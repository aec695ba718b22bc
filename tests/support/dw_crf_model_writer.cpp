/*
 * Serialises a small CRF model into one byte string. WriteCrfModel lays the weights of all
 * features end to end, and DoubleArrayBuilder turns the feature texts into a trie that yields the
 * index of a feature's first weight. Header, labels, templates, trie and weights are then appended
 * in that order in the machine's own byte order. The builder needs its keys sorted and distinct,
 * which the std::map of features supplies.
 */
#include "tests/support/dw_crf_model_writer.h"

#include <stdexcept>
#include <utility>

#include "engine/foundation/crf/dw_crf_feature_index.h"

namespace dwtest {

namespace {

using Unit = dwsinger2::crf::FeatureIndex::Unit;
using Entry = std::pair<std::string, int>;

// Builds the double-array trie of sorted keys: each node's children sit at base + code, code 0 marking a
// key's end and code byte + 1 its next byte; every unit a node owns records that node's base as its check.
class DoubleArrayBuilder {
 public:
  std::vector<Unit> Build(const std::vector<Entry>& entries) {
    units_.assign(1, Unit{});
    bases_.assign(1, true);  // base 0 would make free units (check 0) look owned
    if (!entries.empty()) units_[0].base = Place(entries, 0, entries.size(), 0);
    return units_;
  }

 private:
  // For the key "ab", depths 0, 1 and 2 give 98, 99 and 0. The unsigned cast keeps bytes above 127
  // positive and in the order std::string sorts by.
  static int Code(const std::string& key, size_t depth) {
    return depth < key.size() ? static_cast<unsigned char>(key[depth]) + 1 : 0;
  }

  void Grow(size_t size) {
    if (units_.size() < size) {
      units_.resize(size);
      bases_.resize(size, false);
    }
  }

  // Index 0 is the root, which is taken although its check is 0. Places past the end count as free
  // because Grow adds them later.
  bool Free(size_t index) const { return index >= units_.size() || (index != 0 && units_[index].check == 0); }

  // Places the node of entries [first, last), which share their first `depth` bytes; returns its base.
  int Place(const std::vector<Entry>& entries, size_t first, size_t last, size_t depth) {
    std::vector<int> codes;
    for (size_t i = first; i < last; ++i) {
      const int code = Code(entries[i].first, depth);
      // Sorted keys put equal codes side by side, so comparing with the last one is enough, and
      // codes.back() ends up the largest.
      if (codes.empty() || codes.back() != code) codes.push_back(code);
    }
    size_t base = 1;
    while (true) {
      // Two nodes may not share a base even when their children would not collide: the check holds
      // only the base, so a lookup would accept the other node's child.
      bool fits = base >= bases_.size() || !bases_[base];
      for (size_t k = 0; fits && k < codes.size(); ++k) fits = Free(base + codes[k]);
      if (fits) break;
      ++base;
    }
    Grow(base + codes.back() + 1);
    bases_[base] = true;
    // All children are claimed before any of them is placed, so that the recursion below cannot
    // take their slots.
    for (const int code : codes) units_[base + code].check = static_cast<unsigned int>(base);

    size_t begin = first;
    while (begin < last) {
      const int code = Code(entries[begin].first, depth);
      size_t end = begin;
      while (end < last && Code(entries[end].first, depth) == code) ++end;
      if (code == 0) {
        // A key's end stores its value as -value - 1, so 0 becomes -1 and 6 becomes -7; the result
        // is negative, while a child's base is at least 1.
        units_[base].base = -entries[begin].second - 1;
      } else {
        // The recursive call may resize units_, so its result is kept first and the vector indexed
        // afterwards.
        const int child = Place(entries, begin, end, depth + 1);
        units_[base + code].base = child;
      }
      begin = end;
    }
    return static_cast<int>(base);
  }

  std::vector<Unit> units_;
  std::vector<bool> bases_;
};

template <typename T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

std::string WriteCrfModel(const CrfModelContent& content) {
  const unsigned int labels = content.labels.size();
  std::vector<Entry> entries;
  std::vector<float> weights;
  for (const auto& [feature, values] : content.features) {
    // With two labels a "B" feature needs 4 weights and a "U" feature 2.
    const unsigned int span = feature.rfind('B', 0) == 0 ? labels * labels : labels;
    if (values.size() != span) throw std::invalid_argument("feature " + feature + " has the wrong weight count");
    // The id is the index of the feature's first weight, not its rank: three "U" features over two
    // labels get 0, 2 and 4.
    entries.emplace_back(feature, static_cast<int>(weights.size()));
    weights.insert(weights.end(), values.begin(), values.end());
  }
  const std::vector<Unit> units = DoubleArrayBuilder().Build(entries);

  std::string label_text;
  for (const std::string& label : content.labels) label_text += label + '\0';
  // Zeros pad the two texts together, not each one, and count in the template size. Texts of 10
  // and 12 bytes get two zeros; with 36 bytes of other fields the units then start at byte 60, a
  // multiple of four.
  std::string template_text;
  for (const std::string& templ : content.templates) template_text += templ + '\0';
  while ((label_text.size() + template_text.size()) % 4 != 0) template_text += '\0';

  std::string out;
  // The type of each value sets its width: 100u and 0 take four bytes, 1.0 takes eight.
  Append(out, 100u);
  Append(out, 0);
  Append(out, 1.0);
  Append(out, static_cast<unsigned int>(weights.size()));
  Append(out, content.column_count);
  Append(out, static_cast<unsigned int>(units.size() * sizeof(Unit)));
  Append(out, static_cast<unsigned int>(label_text.size()));
  out += label_text;
  Append(out, static_cast<unsigned int>(template_text.size()));
  out += template_text;
  out.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(Unit));
  out.append(reinterpret_cast<const char*>(weights.data()), weights.size() * sizeof(float));
  return out;
}

}  // namespace dwtest
