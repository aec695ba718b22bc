/*
 * Goes through the words once and sets phrase ends, never clearing one. Mark words are judged by
 * their characters, other words by whether they start with a capital after a full stop.
 */
#include "engine/text/dw_french_phrase_analyzer.h"

#include <algorithm>
#include <string>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {

bool FrenchPhraseAnalyzer::Analyze(StructuredText& text) const {
  using DataManager = StructuredText::DataManager;
  DataManager& data = text.data_manager;
  const Utf8CharRange range;
  for (unsigned long i = 0; i < data.GetNumWords(); ++i) {
    const unsigned long phrase = data.GetPhraseIndexFromWordIndex(i, DataManager::ACOUSTIC_PHRASES);
    if (data.GetAcousticPhrase(phrase).is_fixed) continue;
    StructuredText::Word& word = data.GetWord(i);
    if (word.is_mark) {
      if (word.text.find_first_of(PHRASE_END_MARKS) != std::string::npos) data.SetEndOfAcousticPhrase(&word, true);
      continue;
    }
    if (i == 0 || word.text.empty()) continue;
    const std::size_t size = std::min(range.GetCharSize(static_cast<unsigned char>(word.text[0])), word.text.size());
    const std::string first = word.text.substr(0, size);
    // A first character that lower-casing leaves unchanged, such as a digit, is no capital.
    if (lower_.Convert(first) == first) continue;
    // A capital after a full stop starts a new sentence: end the phrase at the full stop.
    for (unsigned long j = i; j-- > 0;) {
      std::string previous = data.GetWord(j).text;
      // Blank words are skipped, and the nearest other word decides alone. It need not be a mark:
      // with "etc." before "Paul" the phrase ends at "etc.".
      if (CutBlanks(previous).empty()) continue;
      if (previous.back() == '.') data.SetEndOfAcousticPhrase(&data.GetWord(j), true);
      break;
    }
  }
  return true;
}

}  // namespace dwsinger2
