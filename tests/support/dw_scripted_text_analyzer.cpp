/*
 * Records each request, then rebuilds the text's word list from the script, splitting
 * pronunciation strings into syllables and phonemes.
 */
#include "tests/support/dw_scripted_text_analyzer.h"

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/text/dw_text_attribute.h"

namespace dwtest {

using dwsinger2::StructuredText;

bool ScriptedTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* phonemes) {
  texts_.push_back(text.GetText());
  marks_.push_back(text.no_connection_mark);
  // Once true it stays true, whatever later calls pass.
  got_phonemes_ = got_phonemes_ || phonemes != nullptr;
  // Comes after the recording, so failed calls are logged, and before Clear, so the text keeps its
  // words.
  if (fails_) return false;

  text.data_manager.Clear();
  for (const Word& scripted : words_) {
    // Inserting at the current count appends, which keeps the script's order.
    StructuredText::Word& word =
        text.data_manager.InsertWord(text.data_manager.GetNumWords(), scripted.text, scripted.is_mark, false);
    std::vector<std::string> syllables;
    // "hh,ah|l,ow" gives two syllables, each with two phonemes.
    dwsinger2::StringTokenizer(scripted.pronunciation, "|", false, &syllables);
    for (size_t i = 0; i < syllables.size(); ++i) {
      StructuredText::Syllable& syllable = word.syllables.emplace_back();
      std::vector<std::string> symbols;
      dwsinger2::StringTokenizer(syllables[i], ",", true, &symbols);
      for (const std::string& symbol : symbols) syllable.phonemes.emplace_back(symbol, StructuredText::Phoneme::TYPE_UNKNOWN);
      if (i < scripted.flags.size() && !scripted.flags[i].empty()) {
        syllable.SetAttribute(dwsinger2::Attribute::LANG_DEPENDENT_FLAG, scripted.flags[i]);
      }
    }
  }
  return true;
}

}  // namespace dwtest
