/*
 * Reads rules for dividing a syllable's phonemes from text lines into a map and applies them by
 * looking up tails of a phoneme list. Files and streams share one parser.
 */
#include "engine/lyrics/dw_macron_table.h"

#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/lyrics/dw_lyric_table_file_internal.h"

namespace dwsinger2 {

void ExtractPhonemeList(const std::string& field, std::vector<std::string>& list) {
  StringTokenizer(field, MACRON_DELIMITER, false, &list);
}

bool MacronTable::LoadFromStream(IInputStream& stream) {
  Clear();
  StreamTokenizer lines(stream);
  lines.SetDelimiters("\r\n");
  std::vector<std::string> fields;
  while (lines.NextToken()) {
    StringTokenizer(lines.GetToken(), GetBlanks(), false, &fields);
    // Adjacent blanks are not merged, so a doubled blank adds an empty field and the line is
    // refused.
    if (fields.size() != 3) return false;
    PhonemeList key;
    PhonemeList front;
    PhonemeList back;
    ExtractPhonemeList(fields[0], key);
    ExtractPhonemeList(fields[1], front);
    ExtractPhonemeList(fields[2], back);
    if (!table_.emplace(std::move(key), std::make_pair(std::move(front), std::move(back))).second) return false;
  }
  return true;
}

bool MacronTable::Read(const std::string& path) {
  return detail::LoadLyricTableFile(path, [this](IInputStream& stream) { return LoadFromStream(stream); });
}

bool MacronTable::Divide(const std::vector<std::string>& phonemes, std::vector<std::string>& front,
                         std::vector<std::string>& back) const {
  // The outputs are emptied before `phonemes` is read, so neither may be the same list as the
  // input.
  front.clear();
  back.clear();
  // Starting from the whole list makes the longest tail win. If only "a" is a key, with front "a"
  // and back "a", then k,a fails as a whole, matches at "a", and gives front k,a and back a.
  for (auto tail = phonemes.begin(); tail != phonemes.end(); ++tail) {
    const auto entry = table_.find(PhonemeList(tail, phonemes.end()));
    if (entry != table_.end()) {
      front.assign(phonemes.begin(), tail);
      front.insert(front.end(), entry->second.first.begin(), entry->second.first.end());
      back = entry->second.second;
      return true;
    }
  }
  return false;
}

}  // namespace dwsinger2
