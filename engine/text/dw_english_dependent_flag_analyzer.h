#pragma once

#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Turns the stress digits inside English vowel symbols into phoneme types and syllable stress attributes.
class EnglishDependentFlagAnalyzer {
 public:
  static constexpr unsigned int STRESS_FLAG = 1;  // stressed, primarily or secondarily
  static constexpr unsigned int ACCENT_FLAG = 2;  // primary stress
  static constexpr char STRESS0_CHAR = '0';
  static constexpr char STRESS1_CHAR = '1';
  static constexpr char STRESS2_CHAR = '2';

  virtual ~EnglishDependentFlagAnalyzer() = default;

  // Strips the digits of every phoneme, types it vowel (it had a digit) or consonant, and writes
  // "_stress_accent", "_lang_dependent_flag", "_lang_dependent_attr1" and "_lang_dependent_attr2" on
  // every syllable. A phoneme with an empty symbol keeps symbol and type.
  void Analyze(StructuredText::Word& word) const;
};

}  // namespace dwsinger2
