#pragma once

#include <string>
#include <vector>

namespace dwsinger2 {

// Cuts a pronunciation string into syllables at "|" and phoneme symbols at ",", blanks cut from each
// symbol; an empty syllable text gives a syllable without symbols and an empty string no syllable.
// False, leaving `syllables` empty, when any symbol is empty, so that a caller never keeps half of it.
bool ParsePronunciationString(const std::string& pronunciation, std::vector<std::vector<std::string>>& syllables);

}  // namespace dwsinger2
