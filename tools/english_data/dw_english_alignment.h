#pragma once

#include <string>
#include <vector>

namespace dwtools {

// One syllable of a dictionary pronunciation: its phonemes and the stress digit of its vowel.
struct PhonemeSyllable {
  std::vector<std::string> phonemes;
  int stress = 0;
};

// Aligns the letters of `word` (lower case a to z and apostrophes) with the phonemes of its syllables by a
// least-cost path over a hand spelling table: each phoneme takes one of its spellings, a letter may be
// silent and a phoneme may take no letter, each at a cost. Returns for every syllable but the last the
// 1-based byte position after which its letters end ("2|5"), or "" when the word does not align well
// enough or a syllable would take no letter.
std::string AlignSyllables(const std::string& word, const std::vector<PhonemeSyllable>& syllables);

}  // namespace dwtools
