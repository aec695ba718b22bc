#include "engine/text/dw_english_dependent_flag_analyzer.h"

#include <string>

#include "engine/text/dw_text_attribute.h"

namespace dwsinger2 {
namespace {

// Removes every `digit` from `symbol`; true when there was one.
bool EraseDigit(std::string& symbol, char digit) { return std::erase(symbol, digit) != 0; }

const char* FlagValue(unsigned long stress, unsigned long flag) {
  return (stress & flag) != 0 ? AttributeValue::FLAG_TRUE : AttributeValue::FLAG_FALSE;
}

}  // namespace

void EnglishDependentFlagAnalyzer::Analyze(StructuredText::Word& word) const {
  for (StructuredText::Syllable& syllable : word.syllables) {
    unsigned long stress = 0;
    for (StructuredText::Phoneme& phoneme : syllable.phonemes) {
      if (phoneme.phoneme.empty()) continue;
      const bool unstressed = EraseDigit(phoneme.phoneme, STRESS0_CHAR);
      const bool primary = EraseDigit(phoneme.phoneme, STRESS1_CHAR);
      const bool secondary = EraseDigit(phoneme.phoneme, STRESS2_CHAR);
      if (primary) stress |= STRESS_FLAG | ACCENT_FLAG;
      if (secondary) stress |= STRESS_FLAG;
      // Assigned as a std::string: GCC 12 misreads the C-string assignment as an overlapping copy.
      phoneme.type = std::string(unstressed || primary || secondary ? StructuredText::Phoneme::TYPE_VOWEL
                                                                    : StructuredText::Phoneme::TYPE_CONSONANT);
    }
    const std::string value = std::to_string(stress);
    syllable.SetAttribute(Attribute_en_US::STRESS_ACCENT, value);
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_FLAG, value);
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_ATTR1, FlagValue(stress, STRESS_FLAG));
    syllable.SetAttribute(Attribute::LANG_DEPENDENT_ATTR2, FlagValue(stress, ACCENT_FLAG));
  }
}

}  // namespace dwsinger2
