/*
 * Fills a sorted map from text lines and answers lookups by longest prefix or whole text. The load
 * also tracks the longest key's byte length, which Find hands to FindLongestPrefix as its limit,
 * so the map and that length must change together. Results point into the map's entries instead of
 * copying them.
 */
#include "engine/lyrics/dw_phoneme_table.h"

#include <algorithm>

#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_longest_prefix_internal.h"
#include "engine/lyrics/dw_lyric_table_file_internal.h"

namespace dwsinger2 {

// Returns a reference even when nothing matched, so the empty text has to be a static that
// outlives the call.
const std::string& PhonemeTable::Result::GetSyllable() const {
  static const std::string empty;
  return syllable_ != nullptr ? *syllable_ : empty;
}

void PhonemeTable::Clear() {
  table_.clear();
  max_key_length_ = 0;
}

bool PhonemeTable::LoadFromStream(IInputStream& stream) {
  Clear();
  StreamTokenizer lines(stream);
  lines.SetDelimiters("\r\n");
  std::vector<std::string> fields;
  while (lines.NextToken()) {
    StringTokenizer(lines.GetToken(), GetBlanks(), true, &fields);
    if (fields.size() < 2) return false;
    std::vector<std::string> phonemes(fields.begin() + 1, fields.end());
    const auto [entry, added] = table_.emplace(fields.front(), std::move(phonemes));
    if (!added) return false;
    // Raised only once the entry is stored; the line "ka k a" stores key "ka" with {k, a} and
    // lifts the limit to at least 2.
    max_key_length_ = std::max(max_key_length_, entry->first.size());
  }
  return true;
}

bool PhonemeTable::Read(const std::string& path) {
  return detail::LoadLyricTableFile(path, [this](IInputStream& stream) { return LoadFromStream(stream); });
}

PhonemeTable::Result PhonemeTable::Find(std::string_view text) const {
  // With keys "a" and "ai", the text "aix" gives "ai" and a matched length of 2.
  const auto entry = detail::FindLongestPrefix(table_, max_key_length_, text);
  return entry != table_.end() ? Result(entry->first, entry->second) : Result();
}

PhonemeTable::Result PhonemeTable::Match(const std::string& text) const {
  const auto entry = table_.find(text);
  return entry != table_.end() ? Result(entry->first, entry->second) : Result();
}

}  // namespace dwsinger2
