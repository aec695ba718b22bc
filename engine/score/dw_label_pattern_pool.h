#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern.h"
#include "engine/score/dw_trie_tree.h"

namespace dwsinger2 {

// Keeps every distinct pattern text once, parsed by one analyzer's format, under a 32-bit index.
class LabelPatternPool : public IStreamable {
 public:
  static constexpr unsigned int INVALID_INDEX = static_cast<unsigned int>(-1);

  // The analyzer must outlive the pool.
  explicit LabelPatternPool(const LabelAnalyzer& analyzer) : analyzer_(analyzer) {}

  // The index of the pattern text, pooling it when new; INVALID_INDEX, without remembering the
  // text, when it does not fit the format. Throws std::invalid_argument for an empty text.
  unsigned int GetPatternIndex(const std::string& pattern);
  // The pattern at an index; std::out_of_range for an index the pool does not hold.
  LabelPattern* GetPattern(unsigned int index) const;
  // The pooled pattern of the text, or null when it does not fit the format.
  LabelPattern* GetPattern(const std::string& pattern);
  size_t GetSize() const { return patterns_.size(); }
  // Drops every pattern; the analyzer stays.
  void Clear();

  // The trie, the pattern count, then the patterns in index order. Reading replaces the pool and
  // refuses a trie that names a pattern beyond the count.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

 private:
  const LabelAnalyzer& analyzer_;
  TrieTree<unsigned int> trie_;  // pattern text to pool index
  std::vector<std::unique_ptr<LabelPattern>> patterns_;
  AnalyzedContext scratch_;  // the fields of the text being parsed
};

}  // namespace dwsinger2
