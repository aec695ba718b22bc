/*
 * Works through a word syllable by syllable, using the digits it strips from the phoneme symbols
 * both to type each phoneme and to build a stress bit mask, which is stored on the syllable as
 * text.
 */
#include "engine/text/dw_english_dependent_flag_analyzer.h"

#include <algorithm>
#include <string>

#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

// Removes every `digit` from `symbol`; whether there was one.
bool RemoveDigit(std::string& symbol, char digit) {
  const auto end = std::remove(symbol.begin(), symbol.end(), digit);
  // Must be compared before the erase, which moves symbol.end().
  const bool found = end != symbol.end();
  symbol.erase(end, symbol.end());
  return found;
}

}  // namespace

void EnglishDependentFlagAnalyzer::Analyze(StructuredText::Word& word) const {
  for (StructuredText::Syllable& syllable : word.syllables) {
    unsigned int stress = 0;
    for (StructuredText::Phoneme& phoneme : syllable.phonemes) {
      if (phoneme.phoneme.empty()) continue;
      // The digit is the only evidence of a vowel, so a second pass over the same word would find
      // consonants and no stress.
      bool vowel = RemoveDigit(phoneme.phoneme, STRESS0_CHAR);
      if (RemoveDigit(phoneme.phoneme, STRESS1_CHAR)) {
        // A '1' sets both bits, giving the syllable "3"; a '2' alone gives "1", a '0' alone "0".
        stress |= STRESS_FLAG | ACCENT_FLAG;
        vowel = true;
      }
      if (RemoveDigit(phoneme.phoneme, STRESS2_CHAR)) {
        stress |= STRESS_FLAG;
        vowel = true;
      }
      phoneme.type = std::string(vowel ? StructuredText::Phoneme::TYPE_VOWEL : StructuredText::Phoneme::TYPE_CONSONANT);
    }
    const std::string value = std::to_string(stress);
    syllable.SetAttribute(Attribute_en_US::STRESS_ACCENT, value);
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_FLAG, value);
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_ATTR1,
                          (stress & STRESS_FLAG) != 0 ? AttributeValue::FLAG_TRUE : AttributeValue::FLAG_FALSE);
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_ATTR2,
                          (stress & ACCENT_FLAG) != 0 ? AttributeValue::FLAG_TRUE : AttributeValue::FLAG_FALSE);
  }
}

}  // namespace dwsinger2
