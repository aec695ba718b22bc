/*
 * Hands stretching and phoneme typing to the vowel list and adds only the flags, which pass
 * through unchanged.
 */
#include "engine/lyrics/dw_plain_language_info.h"

namespace dwsinger2 {

bool PlainLanguageInfo::Stretch(std::vector<std::string>& phonemes, unsigned long flags,
                                std::vector<std::string>& continuation, unsigned long& continuation_flags) const {
  // Set before the stretch is tried, so it holds whatever Stretch answers.
  continuation_flags = flags;
  return vowel_info_.Stretch(phonemes, continuation);
}

void PlainLanguageInfo::AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const {
  adder.Add(vowel_info_.GetType(phoneme), phoneme, score_flags);
}

}  // namespace dwsinger2
