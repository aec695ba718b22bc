/*
 * Reads grapheme and pinyin pairs from commented text lines into a sorted map and looks them up by
 * longest prefix or whole text. Loading keeps the longest key length beside the map, and Find
 * needs it as the upper limit of its search. Results refer to the stored strings.
 */
#include "engine/lyrics/dw_pinyin_table.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_longest_prefix_internal.h"
#include "engine/lyrics/dw_lyric_table_file_internal.h"

namespace dwsinger2 {

void PinyinTable::Clear() {
  table_.clear();
  max_key_length_ = 0;
}

bool PinyinTable::LoadFromStream(IInputStream& stream) {
  Clear();
  StreamTokenizer lines(stream);
  lines.SetDelimiters("\r\n");
  std::vector<std::string> fields;
  while (lines.NextToken()) {
    std::string line = lines.GetToken();
    // Without a "#", find gives npos, on which erase would throw; min turns it into the line's
    // size, so nothing is removed.
    line.erase(std::min(line.find('#'), line.size()));
    // Leading blanks would make an empty first field: an indented comment line would fail the load.
    StringTokenizer(CutBlanks(line), GetBlanks(), true, &fields);
    if (fields.empty()) continue;
    if (fields.size() == 1) return false;
    max_key_length_ = std::max<std::uint64_t>(max_key_length_, fields[0].size());
    // A grapheme has one reading here: a second line for it ends the load, even with the same
    // pinyin.
    if (!table_.emplace(fields[0], fields[1]).second) return false;
  }
  return true;
}

bool PinyinTable::Read(const std::string& path) {
  return detail::LoadLyricTableFile(path, [this](IInputStream& stream) { return LoadFromStream(stream); });
}

PinyinTable::Result PinyinTable::Find(std::string_view text) const {
  const auto entry = detail::FindLongestPrefix(table_, max_key_length_, text);
  return entry != table_.end() ? Result(entry->first, entry->second, entry->first.size()) : Result();
}

PinyinTable::Result PinyinTable::Match(const std::string& text) const {
  const auto entry = table_.find(text);
  // The whole text matched, so its size equals the key's size.
  return entry != table_.end() ? Result(entry->first, entry->second, text.size()) : Result();
}

}  // namespace dwsinger2
