/*
 * Cuts bracketed pronunciations out of a lyric one at a time and splits each into syllables and
 * phoneme names. Both public functions share one loop, and removal alone just discards the lists.
 */
#include "engine/lyrics/dw_preset_pronunciation.h"

#include "engine/foundation/dw_string_utils.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/lyrics/dw_lyric_char.h"
#include "engine/score/dw_score_phoneme_info.h"

namespace dwsinger2 {

namespace {

// Position of the first character at or after `from` that is `wanted`, stepping whole characters.
size_t FindCharacter(const std::string& text, char wanted, size_t from, const ICharRange* range) {
  // `from` must be the start of a character, or the steps would land inside multibyte ones.
  for (size_t position = from; position < text.size(); position += GetLyricCharSize(text, position, range)) {
    if (text[position] == wanted) return position;
  }
  return std::string::npos;
}

void AppendSyllables(const std::string& pronunciation, std::vector<std::vector<std::string>>& syllables) {
  std::vector<std::string> syllable_texts;
  StringTokenizer(pronunciation, SYLLABLE_DELIMITER, false, &syllable_texts);
  for (const std::string& syllable_text : syllable_texts) {
    std::vector<std::string> names;
    StringTokenizer(syllable_text, PHONEME_DELIMITER, false, &names);
    std::vector<std::string> phonemes;
    for (std::string& name : names) {
      // CutBlanks trims the name in place, so the trimmed form is stored.
      if (!CutBlanks(name).empty()) phonemes.push_back(name);
    }
    if (!phonemes.empty()) syllables.push_back(std::move(phonemes));
  }
}

}  // namespace

bool AnalyzePronunciation(std::string& lyric, std::vector<std::vector<std::string>>& syllables,
                          const ICharRange* range) {
  syllables.clear();
  CutBlanks(lyric);
  while (!lyric.empty()) {
    const size_t open = FindCharacter(lyric, '[', 0, range);
    if (open == std::string::npos) break;
    const size_t close = FindCharacter(lyric, ']', open, range);
    // An unclosed "[" stays in the lyric, and the final trim is skipped.
    if (close == std::string::npos) return false;
    // For "a[k,a|N]b", open is 1 and close is 7: "k,a|N" gives {k, a} and {N}, and the lyric
    // becomes "ab".
    AppendSyllables(lyric.substr(open + 1, close - open - 1), syllables);
    lyric.erase(open, close - open + 1);
    // The bracket reached the end of the lyric, and no "[" came before it, so the search is over.
    if (open >= lyric.size()) break;
  }
  CutBlanks(lyric);
  return true;
}

bool RemovePronunciation(std::string& lyric, const ICharRange* range) {
  std::vector<std::vector<std::string>> scratch;
  return AnalyzePronunciation(lyric, scratch, range);
}

}  // namespace dwsinger2
