/*
 * Walks the words of a text and a given phoneme list in step, and sets or clears phrase ends
 * according to the pauses in the list. The cursor stands at the next unused list entry. A false
 * result can leave the text partly changed.
 */
#include "engine/text/dw_french_pause_alignment_internal.h"

#include <algorithm>

#include "engine/text/dw_french_pronunciation_analyzer.h"
#include "engine/text/dw_text_utils.h"

namespace dwsinger2::detail {

bool AlignFrenchPauses(StructuredText& text, const std::vector<std::string>& phonemes) {
  using Analyzer = FrenchPronunciationAnalyzer;
  const std::string silence = GetSilencePhoneme();
  const std::string pause = GetPausePhoneme();
  std::size_t cursor = 0;
  std::size_t limit = phonemes.size();
  if (!phonemes.empty() && phonemes.front() == silence) {
    cursor = 1;
    // A lone silence is both the first and the last entry; the limit stays at the cursor.
    if (phonemes.back() == silence) limit = std::max(limit - 1, cursor);
  }
  StructuredText::DataManager& data = text.data_manager;
  StructuredText::Word* previous = nullptr;
  for (unsigned long w = 0; w < data.GetNumWords(); ++w) {
    StructuredText::Word& word = data.GetWord(w);
    if (word.is_mark) continue;
    // Without a pause before this word, the previous word cannot end a phrase; if there is one,
    // the loop below sets the end.
    if ((cursor >= limit || phonemes[cursor] != pause) && previous != nullptr) {
      data.SetEndOfAcousticPhrase(previous, false);
    }
    for (std::size_t s = 0; s < word.syllables.size(); ++s) {
      StructuredText::Syllable& syllable = word.syllables[s];
      for (std::size_t p = 0; p < syllable.phonemes.size();) {
        if (cursor == limit) return false;
        if (phonemes[cursor] == pause) {
          const bool moved = Analyzer::HaveConsonantMovedFromPrevWord(word);
          // The pause stands before the whole word, so a liaison consonant at its head was not
          // spoken and is dropped.
          if (s == 0 && p == 0) {
            if (moved && !Analyzer::EraseConsonantMovedFromPrevWord(word)) return false;
            if (previous != nullptr) data.SetEndOfAcousticPhrase(previous, true);
            p = 0;
          } else if (s == 0 && p == 1 && moved) {
            if (previous == nullptr || !Analyzer::MoveFirstPhonemeToPrevWord(word, *previous)) return false;
            data.SetEndOfAcousticPhrase(previous, true);
            p = 0;
          }
          ++cursor;
          if (cursor >= limit) return false;
          // Erasing the moved consonant may have emptied the syllable.
          if (p >= syllable.phonemes.size()) break;
        }
        // A text phoneme missing from the list is passed over, but a list entry missing from the
        // text holds the cursor and leads to false.
        if (phonemes[cursor] == syllable.phonemes[p].phoneme) ++cursor;
        ++p;
      }
    }
    previous = &word;
  }
  return cursor == limit;
}

}  // namespace dwsinger2::detail
