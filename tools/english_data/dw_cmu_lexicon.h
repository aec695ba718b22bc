#pragma once

#include <string>
#include <vector>

#include "tools/english_data/dw_english_alignment.h"

namespace dwtools {

// One entry of the CMU lexicon: ("word" pos (((ph ...) stress) ...)).
struct LexiconEntry {
  std::string word;
  std::string pos;
  std::vector<PhonemeSyllable> syllables;
};

// Reads one line of the lexicon; false for lines that are no entry, words with blanks and entries without
// syllables.
bool ParseLexiconEntry(const std::string& line, LexiconEntry& entry);

// Whether `phoneme` is one of the lexicon's 16 vowels.
bool IsCmuVowel(const std::string& phoneme);

// The syllables as sung: one without a vowel joins the syllable after it (the last one the syllable before
// it), so that each holds one vowel. Syllables are left alone when none has a vowel.
std::vector<PhonemeSyllable> SungSyllables(const std::vector<PhonemeSyllable>& syllables);

// The letters of each syllable of a word of the letters a to z: the whole word for a single syllable, else
// the word cut where AlignSyllables ends its syllables. Empty when the word holds other characters or does
// not align.
std::vector<std::string> SyllableLetters(const LexiconEntry& entry);

}  // namespace dwtools
