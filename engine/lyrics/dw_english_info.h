#pragma once

#include <string>
#include <vector>

#include "engine/foundation/dw_string_converter.h"
#include "engine/lyrics/dw_language_info.h"
#include "engine/lyrics/dw_vowel_info.h"

namespace dwsinger2 {

class Configuration;

// English phonemes; with the Japanese conversion on, they are handed over as Japanese phonemes
// (language 1) through the conversion rules, for English words in Japanese lyrics.
class EnglishInfo : public ILanguageInfo {
 public:
  inline static const std::string PHONEME_CONVERSION_RULES_TO_JAPANESE = "PHONEME_CONVERSION_RULES_TO_JAPANESE";

  EnglishInfo() = default;

  // Conversion off, language 2, no vowels and no rules.
  void Clear();
  // Reads the vowels and, when `to_japanese`, switches the conversion on and reads its rules.
  // False for stretch or conversion rules that are malformed or repeat a vowel or source.
  bool SetConfiguration(const Configuration& configuration, bool to_japanese);
  bool IsVowel(const std::string& phoneme) const { return vowel_info_.IsVowel(phoneme); }

  AnalysisLanguage GetLanguage() const override { return language_; }
  // "*" for a stressed syllable followed by "~" for the primary stress; empty with the conversion on.
  std::string GetLanguageDependentFlagStr(unsigned long flags) const override;
  // Removes every "*" and "~"; gives STRESS_FLAG for a "*" and ACCENT_FLAG for a "~", or 0 with the
  // conversion on.
  unsigned long EraseSyllableInfo(std::string& phoneme) const override;
  // The continuation carries the flags without the stress bits.
  bool Stretch(std::vector<std::string>& phonemes, unsigned long flags, std::vector<std::string>& continuation,
               unsigned long& continuation_flags) const override;
  // 2.0 per byte that is a vowel character, 1.0 per other byte.
  double GetStringScore(const std::string& text) const override;
  // One phoneme as it is, or, with conversion rules, each piece of its conversion; the pieces after
  // the first of a converted vowel are marked short.
  void AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const override;

 private:
  AnalysisLanguage language_ = AnalysisLanguage::ENGLISH;
  bool to_japanese_ = false;
  VowelInfo vowel_info_;
  StringConverter phoneme_converter_;  // empty unless the conversion is on
};

}  // namespace dwsinger2
