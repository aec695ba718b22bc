#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/lyrics/dw_language_info.h"

namespace dwtest {

// An English-like language information: the letters a, e, i, o, u weigh 2 and other bytes 1; the
// given phonemes are vowels; a held syllable splits after its last vowel and its continuation loses
// the stress bits 1 and 2; flags read "*" for bit 1 and "~" for bit 2, which preset phonemes mark
// the same way.
class FakeLanguageInfo : public dwsinger2::ILanguageInfo {
 public:
  explicit FakeLanguageInfo(dwsinger2::AnalysisLanguage language = dwsinger2::AnalysisLanguage::ENGLISH,
                            std::set<std::string> vowels = {"aa", "ah", "eh", "iy", "ow", "uw"})
      : language_(language), vowels_(std::move(vowels)) {}

  dwsinger2::AnalysisLanguage GetLanguage() const override { return language_; }
  std::string GetLanguageDependentFlagStr(unsigned long flags) const override;
  unsigned long EraseSyllableInfo(std::string& phoneme) const override;
  bool Stretch(std::vector<std::string>& phonemes, unsigned long flags, std::vector<std::string>& continuation,
               unsigned long& continuation_flags) const override;
  double GetStringScore(const std::string& text) const override;
  // One Add per phoneme, typed "v" for a vowel and "c" otherwise.
  void AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const override;

 private:
  dwsinger2::AnalysisLanguage language_;
  std::set<std::string> vowels_;
};

}  // namespace dwtest
