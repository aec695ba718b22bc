#pragma once

#include <string>
#include <vector>

#include "engine/lyrics/dw_language_info.h"
#include "engine/lyrics/dw_vowel_info.h"

namespace dwsinger2 {

class Configuration;

// The part French and Korean share: syllables carry no flag text or marks, phonemes pass one by
// one typed by the vowel list, and a held syllable's continuation keeps its flags.
class PlainLanguageInfo : public ILanguageInfo {
 public:
  void Clear() { vowel_info_.Clear(); }
  // False for malformed stretch rules or a vowel named twice.
  bool SetConfiguration(const Configuration& configuration) { return vowel_info_.SetConfiguration(configuration); }
  bool IsVowel(const std::string& phoneme) const { return vowel_info_.IsVowel(phoneme); }

  std::string GetLanguageDependentFlagStr(unsigned long) const override { return {}; }
  unsigned long EraseSyllableInfo(std::string&) const override { return 0; }
  bool Stretch(std::vector<std::string>& phonemes, unsigned long flags, std::vector<std::string>& continuation,
               unsigned long& continuation_flags) const override;
  // One Add with the phoneme's type.
  void AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const override;

 protected:
  const VowelInfo& GetVowelInfo() const { return vowel_info_; }

 private:
  VowelInfo vowel_info_;
};

}  // namespace dwsinger2
