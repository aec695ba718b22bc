#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_word_dictionary.h"
#include "engine/text/dw_french_unknown_word_analyzer.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Gives every spoken word of a separated French text its syllables: from its "pronunciation" attribute,
// the user dictionary, the system dictionary, or part by part with the letter-to-sound fallback. Chooses
// the liaison form of a word before a vowel, gives an elided part's consonant to the following part and
// marks the syllables that continue the previous one.
class FrenchPronunciationAnalyzer {
 public:
  static constexpr const char* VOWELS = "VOWELS";
  static constexpr const char* SEMIVOWELS = "SEMIVOWELS";
  static constexpr const char* ELISIONS = "ELISIONS";
  // The dictionary option that tells a liaison form ("on") from the plain one ("off").
  static constexpr const char* LIAISON_OPTION = "LIAISON";
  static constexpr unsigned long UNKNOWN_WORD_SEARCH_WIDTH = 100;
  static constexpr unsigned long PIECE_SEARCH_WIDTH = 1000;
  // Spellings of at least this many characters are cut into pieces when the transducer fails on them.
  static constexpr unsigned long MIN_CHARS_TO_CUT = 22;
  static constexpr unsigned long CHARS_PER_PIECE = 21;

  // A part written before an apostrophe and the consonant it gives to the part after it.
  struct Elision {
    Elision(std::string elided_form, std::string elided_consonant)
        : form(std::move(elided_form)), consonant(std::move(elided_consonant)) {}
    std::string form;
    std::string consonant;
  };

  FrenchPronunciationAnalyzer(const WordDictionary& system_dictionary, const WordDictionary& user_dictionary,
                              const FrenchUnknownWordAnalyzer& unknown_word_analyzer)
      : system_dictionary_(system_dictionary),
        user_dictionary_(user_dictionary),
        unknown_word_analyzer_(unknown_word_analyzer) {}
  virtual ~FrenchPronunciationAnalyzer() = default;

  // Appends the lists of "VOWELS", "SEMIVOWELS" and "ELISIONS" ("form:consonant,..."); false when a
  // list is empty or an elision is not one form and one consonant.
  bool SetConfiguration(const Configuration& configuration);
  void Clear();

  // Rebuilds the syllables of every word from the last to the first; `phonemes` is not read.
  bool Analyze(StructuredText& text, const StringConverter& lower, const std::vector<std::string>* phonemes) const;
  bool AnalyzeWord(StructuredText::Word& word, const StringConverter& lower, bool liaison) const;
  // The dictionary searches alone; false for word id 0.
  bool AnalyzeOne(unsigned long word_id, bool liaison, StructuredText::Word& word) const;
  // The first candidate whose "LIAISON" option fits `liaison`, else the last one without the option,
  // else with `use_first` the first candidate.
  bool SelectCandidate(const WordDictionary::CandidateList& candidates, bool liaison, StructuredText::Word& word,
                       bool use_first) const;
  // Appends the syllables of a pronunciation string, typing vowels "v" and the rest "c". False, appending
  // nothing, when a phoneme symbol is empty.
  bool AnalyzePronunciation(const std::string& pronunciation, StructuredText::Word& word) const;
  // The transducer on the whole spelling, then on pieces of it, halving pieces that fail.
  bool AnalyzeUnknownWord(const std::string& spelling, const StringConverter& lower, bool liaison,
                          StructuredText::Word& word) const;

  bool IsVowel(const std::string& phoneme) const;
  bool IsSemivowel(const std::string& phoneme) const;
  bool FirstPhonemeIsVowelOrSemivowel(const StructuredText::Word& word) const;

  // Puts a consonant of the previous word at the head of this word's first syllable.
  static bool AddConsonantToHeadOfWord(const std::string& consonant, StructuredText::Word& word);
  // Gives the first phoneme of the word's first syllable back to the previous word's last syllable.
  static bool MoveFirstPhonemeToPrevWord(StructuredText::Word& word, StructuredText::Word& prev);
  static bool HaveConsonantMovedFromPrevWord(const StructuredText::Word& word);
  static bool EraseConsonantMovedFromPrevWord(StructuredText::Word& word);

 private:
  // The user dictionary, then the system dictionary with its first candidate as a last resort.
  bool SearchDictionaries(unsigned long word_id, bool liaison, StructuredText::Word& word) const;
  void AnalyzeParts(StructuredText::Word& word, const StringConverter& lower, bool liaison) const;
  const Elision* FindElision(const std::string& form) const;

  const WordDictionary& system_dictionary_;
  const WordDictionary& user_dictionary_;
  const FrenchUnknownWordAnalyzer& unknown_word_analyzer_;
  std::vector<std::string> vowels_;
  std::vector<std::string> semivowels_;
  std::vector<Elision> elisions_;
  Utf8CharRange char_range_;
};

// The French continuing-from-previous flag, bit 0 of a syllable's "_continuing_from_prev" attribute.
void SetContinuingFromPrevSyllableFlag(StructuredText::Syllable& syllable);
void UnsetContinuingFromPrevSyllableFlag(StructuredText::Syllable& syllable);
bool ContinuingFromPrevSyllableFlagIsSet(const StructuredText::Syllable& syllable);

}  // namespace dwsinger2
