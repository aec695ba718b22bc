/*
 * Turns lines of the CMU lexicon into entries and regroups or spells out their syllables. A parsed
 * entry's syllables can go through SungSyllables, which merges those without a vowel, before
 * letters are matched to them. SyllableLetters takes the syllables as they stand in the entry and
 * leaves the matching to AlignSyllables.
 */
#include "tools/english_data/dw_cmu_lexicon.h"

#include <sstream>

namespace dwtools {

// For ("happy" j (((hh ae) 1) ((p iy) 0))) close is 7, so the word is the 5 characters from 2. A
// false return can leave the entry partly overwritten.
bool ParseLexiconEntry(const std::string& line, LexiconEntry& entry) {
  const size_t open = line.find("(\"");
  const size_t close = line.find("\" ", open + 2);
  if (open != 0 || close == std::string::npos) return false;
  entry.word = line.substr(2, close - 2);
  if (entry.word.find_first_of(" \t") != std::string::npos) return false;
  std::istringstream rest(line.substr(close + 2));
  rest >> entry.pos;
  entry.syllables.clear();
  // The syllables "((ph ph) 1)": each phoneme list opens with "(" and a letter.
  std::string body;
  std::getline(rest, body);
  for (size_t at = 0; (at = body.find('(', at)) != std::string::npos; ++at) {
    // Skips the brackets that merely nest, so that at stops on the one before the first phoneme.
    if (at + 1 >= body.size() || body[at + 1] == '(' || body[at + 1] == ')') continue;
    const size_t phonemes_end = body.find(')', at);
    const size_t syllable_end = body.find(')', phonemes_end + 1);
    if (phonemes_end == std::string::npos || syllable_end == std::string::npos) return false;
    PhonemeSyllable syllable;
    std::istringstream phonemes(body.substr(at + 1, phonemes_end - at - 1));
    for (std::string phoneme; phonemes >> phoneme;) syllable.phonemes.push_back(phoneme);
    std::istringstream stress(body.substr(phonemes_end + 1, syllable_end - phonemes_end - 1));
    if (!(stress >> syllable.stress) || syllable.phonemes.empty()) return false;
    entry.syllables.push_back(std::move(syllable));
    at = syllable_end;
  }
  return !entry.syllables.empty();
}

// The match is exact: "ae" is a vowel, "ae1" with its stress digit is not.
bool IsCmuVowel(const std::string& phoneme) {
  static const char* const VOWELS[] = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh",
                                       "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
  for (const char* vowel : VOWELS) {
    if (phoneme == vowel) return true;
  }
  return false;
}

// The stress kept is that of the syllable with the vowel: (z) 0, (b aa) 1, (t) 0 becomes (z b aa
// t) 1.
std::vector<PhonemeSyllable> SungSyllables(const std::vector<PhonemeSyllable>& syllables) {
  const auto has_vowel = [](const PhonemeSyllable& syllable) {
    for (const std::string& phoneme : syllable.phonemes) {
      if (IsCmuVowel(phoneme)) return true;
    }
    return false;
  };
  std::vector<PhonemeSyllable> sung;
  std::vector<std::string> waiting;  // phonemes of vowel-less syllables, for the next syllable
  for (const PhonemeSyllable& syllable : syllables) {
    if (!has_vowel(syllable)) {
      waiting.insert(waiting.end(), syllable.phonemes.begin(), syllable.phonemes.end());
      continue;
    }
    PhonemeSyllable joined = syllable;
    joined.phonemes.insert(joined.phonemes.begin(), waiting.begin(), waiting.end());
    waiting.clear();
    sung.push_back(std::move(joined));
  }
  // Must come before back(), which needs a non-empty list.
  if (sung.empty()) return syllables;
  sung.back().phonemes.insert(sung.back().phonemes.end(), waiting.begin(), waiting.end());
  return sung;
}

std::vector<std::string> SyllableLetters(const LexiconEntry& entry) {
  if (entry.word.empty() || entry.word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
    return {};
  }
  // AlignSyllables answers "" for a single syllable too, which would look like a failed alignment
  // below.
  if (entry.syllables.size() == 1) return {entry.word};
  const std::string ends = AlignSyllables(entry.word, entry.syllables);
  if (ends.empty()) return {};
  std::vector<std::string> letters;
  size_t begin = 0;
  std::istringstream list(ends);
  for (std::string position; std::getline(list, position, '|');) {
    const size_t end = std::stoul(position);
    letters.push_back(entry.word.substr(begin, end - begin));
    begin = end;
  }
  // The list leaves out the last syllable's end: "happy" with "2" gives "ha" in the loop and "ppy"
  // here.
  letters.push_back(entry.word.substr(begin));
  return letters;
}

}  // namespace dwtools
