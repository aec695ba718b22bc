#pragma once

#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Turns the stress digits written inside English vowel symbols ("ae1") into phoneme types and the
// stress attributes of each syllable, and strips the digits from the symbols.
class EnglishDependentFlagAnalyzer {
 public:
  // The syllable is stressed, primarily or secondarily.
  static constexpr unsigned long STRESS_FLAG = 1;
  // The syllable carries the primary stress.
  static constexpr unsigned long ACCENT_FLAG = 2;
  static constexpr char STRESS0_CHAR = '0';
  static constexpr char STRESS1_CHAR = '1';
  static constexpr char STRESS2_CHAR = '2';

  virtual ~EnglishDependentFlagAnalyzer() = default;

  // For every syllable of `word`: a symbol that held a stress digit becomes a vowel without its
  // digits, any other non-empty symbol a consonant, and the syllable's stress attributes
  // ("_stress_accent", "_lang_dependent_flag", "_lang_dependent_attr1", "_lang_dependent_attr2")
  // are replaced. Phonemes with an empty symbol stay as they are.
  void Analyze(StructuredText::Word& word) const;
};

}  // namespace dwsinger2
