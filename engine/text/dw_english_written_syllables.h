#pragma once

#include <string>
#include <vector>

namespace dwsinger2 {

// Rules for the written syllables of English words the dictionary does not split. `boundaries` holds, per
// byte of `word` (lower case), the number of syllable ends after it; its last entry is at least 1.

// Joins every syllable without a vowel letter (a, e, i, o, u, or y after the first letter) to the syllable
// before it (the first one to the syllable after it), and a final silent-e tail ("ve", "ked", "mes") to the
// syllable before it. A tail that is sung stays: consonant + "le", "ted"/"ded", and "es" after a hissing sound.
void JoinUnsungSyllables(const std::string& word, std::vector<size_t>& boundaries);

// Joins the shortest syllable to its shorter neighbour until at most `count` (at least 1) syllables remain.
void LimitSyllables(size_t count, std::vector<size_t>& boundaries);

// The number of vowels of a dictionary pronunciation ("l,ih1|t,ax0,l"): phonemes that carry a stress digit.
size_t CountStressedVowels(const std::string& pronunciation);

}  // namespace dwsinger2
