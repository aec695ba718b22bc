/*
 * Parses each distinct pattern text once and gives it a stable number. The trie maps a text to its
 * index, and the vector maps the index to the parsed pattern. Patterns are only appended, so an
 * index stays valid until Clear or FromStream empties the pool.
 */
#include "engine/score/dw_label_pattern_pool.h"

#include <stdexcept>

#include "engine/score/dw_label_stream_internal.h"

namespace dwsinger2 {

unsigned int LabelPatternPool::GetPatternIndex(const std::string& pattern) {
  if (pattern.empty()) throw std::invalid_argument("LabelPattern::AddPattern() Pattern string is empty.");
  unsigned int index = INVALID_INDEX;
  // The key is the exact text, so two spellings of the same constraints get separate indexes.
  if (trie_.Get(pattern.data(), pattern.size(), &index)) return index;

  const size_t field_count = analyzer_.GetFieldCount();
  scratch_.Clear();
  // The analysis delivers only the fields it finds, so sizing first gives the loop below an empty
  // text for the others. With the SINGER format "*-a+*" sets field 3 alone.
  scratch_.Resize(field_count);
  if (!analyzer_.Analyze(pattern, scratch_)) return INVALID_INDEX;
  // Constraints in ascending field number; fields covered by "*" stay unconstrained.
  auto parsed = std::make_unique<LabelPattern>();
  for (size_t i = 0; i < field_count; ++i) {
    if (!scratch_[i].empty()) parsed->Set(i, scratch_[i]);
  }
  // The size before the append is the index of the new pattern, so this must precede push_back.
  index = detail::CountOf(patterns_.size(), "label pattern pool");
  patterns_.push_back(std::move(parsed));
  trie_.Add(pattern.data(), pattern.size(), index);
  return index;
}

// The pool keeps ownership. Growth moves only the owning pointers, so a returned pointer stays
// valid until the pool is cleared or reloaded.
LabelPattern* LabelPatternPool::GetPattern(unsigned int index) const {
  if (index >= patterns_.size())
    throw std::out_of_range("LabelPatternPool::GetPattern() index " + std::to_string(index) + " is beyond the " +
                            std::to_string(patterns_.size()) + " patterns");
  return patterns_[index].get();
}

// Adds the text when it is new; a text that does not fit the format gives null, whereas the
// overload by index throws.
LabelPattern* LabelPatternPool::GetPattern(const std::string& pattern) {
  const unsigned int index = GetPatternIndex(pattern);
  return index == INVALID_INDEX ? nullptr : patterns_[index].get();
}

void LabelPatternPool::Clear() {
  patterns_.clear();
  trie_.Clear();
  scratch_.Clear();
}

IInputStream& LabelPatternPool::FromStream(IInputStream& stream) {
  Clear();
  TrieTree<unsigned int> trie;
  stream >> trie;
  unsigned int count = 0;
  stream >> count;
  const std::vector<unsigned int>& values = trie.GetValueList();
  const std::vector<char>& stored = trie.GetCheckList();
  // Only occupied nodes are tested, and with a count of 3 they may name patterns 0 to 2. This
  // keeps later lookups by text within the vector, which the overload by text indexes without a
  // check.
  for (size_t node = 0; node < values.size(); ++node) {
    if (stored[node] != TrieTree<unsigned int>::CHECK_NOT_EXIST && values[node] >= count) {
      throw StreamException("Failed to load label pattern pool: the trie names pattern " +
                            std::to_string(values[node]) + " of " + std::to_string(count));
    }
  }
  // Patterns are created as they arrive, so a corrupt count fails at the stream's end.
  std::vector<std::unique_ptr<LabelPattern>> patterns;
  for (unsigned int i = 0; i < count; ++i) {
    auto pattern = std::make_unique<LabelPattern>();
    stream >> *pattern;
    patterns.push_back(std::move(pattern));
  }
  // Both halves are replaced together after everything has been read; an earlier exception leaves
  // the pool empty.
  trie_ = std::move(trie);
  patterns_ = std::move(patterns);
  return stream;
}

IOutputStream& LabelPatternPool::ToStream(IOutputStream& stream) const {
  stream << trie_;
  stream << detail::CountOf(patterns_.size(), "label pattern pool");
  for (const auto& pattern : patterns_) stream << *pattern;
  return stream;
}

}  // namespace dwsinger2
