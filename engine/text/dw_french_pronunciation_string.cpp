/*
 * Works in two passes, syllable texts first and symbols second, and checks while it builds, so one
 * blank symbol discards the syllables already collected.
 */
#include "engine/text/dw_french_pronunciation_string.h"

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/score/dw_score_phoneme_info.h"

namespace dwsinger2 {

bool ParsePronunciationString(const std::string& pronunciation, std::vector<std::vector<std::string>>& syllables) {
  syllables.clear();
  const StringTokenizer syllable_texts(pronunciation, SYLLABLE_DELIMITER, false);
  for (const std::string& syllable_text : syllable_texts.GetTokens()) {
    std::vector<std::string> symbols;
    StringTokenizer(syllable_text, PHONEME_DELIMITER, false, &symbols);
    // The tokenizer gives no piece after a final ',', so an empty last symbol is seen here.
    if (!syllable_text.empty() && syllable_text.back() == PHONEME_DELIMITER[0]) symbols.emplace_back();
    // CutBlanks trims in place, so the trimmed symbol is the one stored; "a, ,b" fails because its
    // middle symbol trims to nothing.
    for (std::string& symbol : symbols) {
      if (CutBlanks(symbol).empty()) {
        syllables.clear();
        return false;
      }
    }
    syllables.push_back(std::move(symbols));
  }
  return true;
}

}  // namespace dwsinger2
