/*
 * Applies small, predictable language rules: marks in a phoneme turn into flag bits and back, a
 * held syllable splits in two, and text gets a weight. Stretch and AddPhoneme consult the same
 * vowel set, so it decides both where a syllable splits and which type a phoneme gets. No method
 * changes the object; results leave through return values, arguments or the adder.
 */
#include "tests/support/dw_fake_language_info.h"

#include <algorithm>

#include "engine/score/dw_score_phoneme_info.h"

namespace dwtest {

std::string FakeLanguageInfo::GetLanguageDependentFlagStr(unsigned long flags) const {
  std::string text;
  if (flags & 1) text += "*";
  if (flags & 2) text += "~";
  return text;
}

unsigned long FakeLanguageInfo::EraseSyllableInfo(std::string& phoneme) const {
  unsigned long flags = 0;
  if (phoneme.find('*') != std::string::npos) flags |= 1;
  if (phoneme.find('~') != std::string::npos) flags |= 2;
  phoneme.erase(std::remove_if(phoneme.begin(), phoneme.end(), [](char c) { return c == '*' || c == '~'; }),
                phoneme.end());
  return flags;
}

bool FakeLanguageInfo::Stretch(std::vector<std::string>& phonemes, unsigned long flags,
                               std::vector<std::string>& continuation, unsigned long& continuation_flags) const {
  continuation_flags = flags & ~3UL;
  continuation.clear();
  if (phonemes.empty()) {
    continuation.push_back("xx");
    return false;
  }
  // Searches from the back, and the vowel found stays in both halves: "k", "aa", "t" becomes "k",
  // "aa" with the continuation "aa", "t".
  for (size_t k = phonemes.size(); k-- > 0;) {
    if (vowels_.count(phonemes[k]) != 0) {
      continuation.assign(phonemes.begin() + static_cast<std::ptrdiff_t>(k), phonemes.end());
      phonemes.resize(k + 1);
      return true;
    }
  }
  // Without a vowel the last phoneme moves over; a lone one is kept in both, so neither half is
  // empty.
  continuation.push_back(phonemes.back());
  if (phonemes.size() >= 2) phonemes.pop_back();
  return true;
}

double FakeLanguageInfo::GetStringScore(const std::string& text) const {
  double score = 0.0;
  for (const char c : text) score += std::string("aeiou").find(c) != std::string::npos ? 2.0 : 1.0;
  return score;
}

void FakeLanguageInfo::AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const {
  adder.Add(vowels_.count(phoneme) != 0 ? dwsinger2::ScorePhonemeInfo::TYPE_VOWEL
                                        : dwsinger2::ScorePhonemeInfo::TYPE_CONSONANT,
            phoneme, score_flags);
}

}  // namespace dwtest
