/*
 * Guesses the pronunciation of a word from its spelling. Analyze keeps the letters, lets the
 * syllable model mark where syllables end, and asks three decision trees for the onset, vowel and
 * coda phonemes of each syllable. The feature builders in `detail` describe a syllable to the
 * trees through small padded letter windows; the trees depend on the number and order of these
 * features, so a change there needs matching trees. Load, Clear and the stream methods handle only
 * the trees, and the syllable model must be in place before Analyze runs.
 */
#include "engine/text/dw_english_unknown_word_analyzer.h"

#include <stdexcept>
#include <vector>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/text/dw_english_text_internal.h"

namespace dwsinger2 {
namespace {

// 'y' counts as a vowel letter everywhere, so "yes" has an empty onset and the vowel run "ye".
// Only lower case matches, which is why Analyze lowers the letters first.
const std::string VOWEL_LETTERS = "aeiouy";
const char PAD = '-';

bool IsVowelLetter(char ch) { return VOWEL_LETTERS.find(ch) != std::string::npos; }

// One syllable of the analysed text: its letters and its place among the text's syllables.
struct SyllableInfo {
  void SetSyllablePosition(unsigned long index, unsigned long count) {
    // Keeps `number - 1 - position`, an unsigned feature value, from wrapping.
    if (index >= count) throw std::logic_error("SyllableInfo::SetSyllablePosition() Index is larger than number.");
    position = index;
    number = count;
  }

  unsigned long number = 0;
  unsigned long position = 0;
  std::string letters;
};

// `length` letters of `s` from `start` (which may lie before it); '-' where the position falls outside.
std::string Window(const std::string& s, long start, long length) {
  std::string window;
  // Signed on purpose, as a window may begin before the string: start -1 and length 3 on "cat"
  // give "-ca".
  for (long i = start; i < start + length; ++i) {
    window += (i >= 0 && i < static_cast<long>(s.size())) ? s[static_cast<size_t>(i)] : PAD;
  }
  return window;
}

// The last m letters of `s`, right-aligned and '-'-padded on the left.
std::string GetRightStr(const std::string& s, size_t m) {
  // "at" with m = 3 gives "-at"; GetLeftStr gives "at-".
  return Window(s, static_cast<long>(s.size()) - static_cast<long>(m), static_cast<long>(m));
}

// The first m letters of `s`, left-aligned and '-'-padded on the right.
std::string GetLeftStr(const std::string& s, size_t m) { return Window(s, 0, static_cast<long>(m)); }

size_t FirstVowel(const std::string& letters) {
  for (size_t i = 0; i < letters.size(); ++i) {
    if (IsVowelLetter(letters[i])) return i;
  }
  return std::string::npos;
}

size_t LastVowel(const std::string& letters) {
  for (size_t i = letters.size(); i > 0; --i) {
    if (IsVowelLetter(letters[i - 1])) return i - 1;
  }
  return std::string::npos;
}

// The letters before the first vowel letter (all of them when there is none).
std::string Onset(const std::string& letters) {
  const size_t first = FirstVowel(letters);
  return first == std::string::npos ? letters : letters.substr(0, first);
}

// The letters after the last vowel letter; without vowel letter, all but the first.
std::string Coda(const std::string& letters) {
  const size_t last = LastVowel(letters);
  // Onset and coda overlap in a syllable without a vowel letter: "nth" has the onset "nth" and the
  // coda "th".
  if (last == std::string::npos) return letters.empty() ? letters : letters.substr(1);
  return letters.substr(last + 1);
}

// Right-aligned, so the letters nearest the vowel are kept: "string" has the onset "str", and m =
// 2 gives "tr".
std::string GetLeftStrOfVowel(const std::string& letters, size_t m) { return GetRightStr(Onset(letters), m); }

// Takes the end of the coda, not the letters next to the vowel: "length" has the coda "ngth", and
// m = 2 gives "th".
std::string GetRightStrOfVowel(const std::string& letters, size_t m) { return GetRightStr(Coda(letters), m); }

// The first m letters of the vowel run that starts at the first vowel letter.
std::string GetVowelLeftStr(const std::string& letters, size_t m) {
  size_t begin = FirstVowel(letters);
  if (begin == std::string::npos) return std::string(m, PAD);
  size_t end = begin;
  while (end < letters.size() && IsVowelLetter(letters[end])) ++end;
  return GetLeftStr(letters.substr(begin, end - begin), m);
}

// The last m letters of the vowel run that ends at the last vowel letter.
std::string GetVowelRightStr(const std::string& letters, size_t m) {
  // Differs from GetVowelLeftStr when consonants split the vowels: in "make" this run is "e", the
  // other one "a".
  const size_t last = LastVowel(letters);
  if (last == std::string::npos) return std::string(m, PAD);
  size_t begin = last + 1;
  while (begin > 0 && IsVowelLetter(letters[begin - 1])) --begin;
  return GetRightStr(letters.substr(begin, last + 1 - begin), m);
}

std::vector<std::string> PositionFeatures(const std::string& letters, unsigned long position, unsigned long number) {
  // Letter count, syllables before and syllables after: the first of three syllables gives 0 and
  // 2. `position` must be below `number`.
  return {std::to_string(letters.size()), std::to_string(position), std::to_string(number - 1 - position)};
}

// Phonemes of one tree answer: none for an empty answer or one that starts with '-', else one per "/"-piece.
void AppendPhonemes(const std::string& answer, const char* type, std::vector<StructuredText::Phoneme>& phonemes) {
  // An answer such as "s/t" adds two phonemes in that order.
  if (answer.empty() || answer[0] == PAD) return;
  const StringTokenizer pieces(answer, "/", false);
  for (const std::string& piece : pieces.GetTokens()) phonemes.emplace_back(piece, type);
}

}  // namespace

namespace detail {

// "string" as the only syllable gives 6, 0, 0, then "s", "st", "str", then "r", "tr", "str", then
// "i", "i-".
std::vector<std::string> MakeOnsetFeatures(const std::string& letters, unsigned long position, unsigned long number) {
  std::vector<std::string> features = PositionFeatures(letters, position, number);
  for (size_t m = 1; m <= 3; ++m) features.push_back(GetLeftStr(letters, m));
  for (size_t m = 1; m <= 3; ++m) features.push_back(GetLeftStrOfVowel(letters, m));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetVowelLeftStr(letters, m));
  return features;
}

std::vector<std::string> MakeVowelFeatures(const std::string& letters, unsigned long position, unsigned long number) {
  const long n = static_cast<long>(letters.size());
  std::vector<std::string> features = PositionFeatures(letters, position, number);
  for (long start : {0L, 1L, 2L}) features.push_back(Window(letters, start, 3));
  // Windows stepping back from the end: for "make" they are "ake", "mak" and "-ma", after "mak",
  // "ake" and "ke-" from the front.
  for (long end : {n, n - 1, n - 2}) features.push_back(Window(letters, end - 3, 3));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetVowelLeftStr(letters, m));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetVowelRightStr(letters, m));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetLeftStrOfVowel(letters, m));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetRightStrOfVowel(letters, m));
  return features;
}

// Mirrors the onset features from the right: "string" gives "g", "ng", "ing", then "g", "ng",
// "-ng" from the coda, then "i", "-i".
std::vector<std::string> MakeCodaFeatures(const std::string& letters, unsigned long position, unsigned long number) {
  std::vector<std::string> features = PositionFeatures(letters, position, number);
  for (size_t m = 1; m <= 3; ++m) features.push_back(GetRightStr(letters, m));
  for (size_t m = 1; m <= 3; ++m) features.push_back(GetRightStrOfVowel(letters, m));
  for (size_t m = 1; m <= 2; ++m) features.push_back(GetVowelRightStr(letters, m));
  return features;
}

}  // namespace detail

void EnglishUnknownWordAnalyzer::Clear() {
  vowel_tree_.Clear();
  onset_tree_.Clear();
  coda_tree_.Clear();
}

bool EnglishUnknownWordAnalyzer::Load(const char* folder) {
  Clear();
  if (folder == nullptr) return false;
  const std::string base(folder);
  const std::pair<StreamableDecisionTree*, const char*> trees[] = {
      {&onset_tree_, "/g2p_l"}, {&vowel_tree_, "/g2p_v"}, {&coda_tree_, "/g2p_r"}};
  for (const auto& [tree, name] : trees) {
    // All or nothing: each tree needs both its files, and one failure empties the trees already
    // loaded.
    if (!tree->Load(base + name + ".tree", base + name + ".desc")) {
      Clear();
      return false;
    }
  }
  return true;
}

bool EnglishUnknownWordAnalyzer::Analyze(std::string text, StructuredText::Word& word) const {
  std::string letters;
  for (char ch : text) {
    if (IsAlphabet(ch)) letters += ch;
  }
  // Nothing to pronounce counts as success, and the word gets no syllables.
  if (letters.empty()) return true;
  ToLower(letters);

  std::vector<std::vector<std::string>> rows;
  // One row per letter with the letter as its only feature, so label `i` belongs to letter `i`.
  for (char ch : letters) rows.push_back({std::string(1, ch)});
  std::vector<std::string> labels;
  if (!syllable_model_->Estimate(rows, labels)) return false;
  if (labels.size() != letters.size()) {
    throw std::logic_error("EnglishUnknownWordAnalyzer::AnalyzeWord() Crf classifier returned vector of invalid size.");
  }
  labels.back() = std::string(SYLLABLE_END_LABEL);

  std::vector<SyllableInfo> syllables(1);
  for (size_t i = 0; i < letters.size(); ++i) {
    syllables.back().letters += letters[i];
    // The last letter never opens another syllable, which would be empty. For "hello" with ends at
    // 'e' and 'o', the result is "he" and "llo".
    if (labels[i] == SYLLABLE_END_LABEL && i + 1 < letters.size()) syllables.emplace_back();
  }
  for (size_t k = 0; k < syllables.size(); ++k) syllables[k].SetSyllablePosition(k, syllables.size());

  bool first_vowel = true;
  for (const SyllableInfo& info : syllables) {
    std::string onset, vowel, coda;
    if (!onset_tree_.Estimate(detail::MakeOnsetFeatures(info.letters, info.position, info.number), onset) ||
        !vowel_tree_.Estimate(detail::MakeVowelFeatures(info.letters, info.position, info.number), vowel) ||
        !coda_tree_.Estimate(detail::MakeCodaFeatures(info.letters, info.position, info.number), coda)) {
      // Syllables finished before the failing one are already in `word`, so a false result can
      // leave it partly filled.
      return false;
    }
    StructuredText::Syllable syllable;
    AppendPhonemes(onset, StructuredText::Phoneme::TYPE_CONSONANT, syllable.phonemes);
    const size_t vowels_begin = syllable.phonemes.size();
    AppendPhonemes(vowel, StructuredText::Phoneme::TYPE_VOWEL, syllable.phonemes);
    // Only vowel phonemes get a stress digit: "1" for the first in the whole word, "0" for later
    // ones, even within one syllable. An answer "ow" in the first syllable becomes "ow1".
    for (size_t p = vowels_begin; p < syllable.phonemes.size(); ++p) {
      syllable.phonemes[p].phoneme += first_vowel ? "1" : "0";
      first_vowel = false;
    }
    AppendPhonemes(coda, StructuredText::Phoneme::TYPE_CONSONANT, syllable.phonemes);
    word.syllables.push_back(std::move(syllable));
  }
  return true;
}

IInputStream& EnglishUnknownWordAnalyzer::FromStream(IInputStream& stream) {
  Clear();
  // Must match the order in ToStream. The syllable model is not part of this stream.
  stream >> onset_tree_ >> vowel_tree_ >> coda_tree_;
  return stream;
}

IOutputStream& EnglishUnknownWordAnalyzer::ToStream(IOutputStream& stream) const {
  stream << onset_tree_ << vowel_tree_ << coda_tree_;
  return stream;
}

}  // namespace dwsinger2
