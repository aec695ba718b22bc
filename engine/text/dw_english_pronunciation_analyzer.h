#pragma once

#include <string>

#include "engine/foundation/dw_word_dictionary.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "engine/text/dw_structured_text.h"

namespace dwsinger2 {

// Gives every English word its syllables, preferring a pronunciation written on the word, then the user
// dictionary, the system dictionary, and finally, part by part, the dictionaries and the letter-to-sound
// model. Among dictionary candidates the word's POS tag chooses.
class EnglishPronunciationAnalyzer {
 public:
  EnglishPronunciationAnalyzer(const WordDictionary& system_dictionary, const WordDictionary& user_dictionary,
                               const EnglishUnknownWordAnalyzer& unknown_word_analyzer)
      : system_dictionary_(system_dictionary),
        user_dictionary_(user_dictionary),
        unknown_word_analyzer_(unknown_word_analyzer) {}
  EnglishPronunciationAnalyzer(const EnglishPronunciationAnalyzer&) = delete;
  EnglishPronunciationAnalyzer& operator=(const EnglishPronunciationAnalyzer&) = delete;
  virtual ~EnglishPronunciationAnalyzer() = default;

  // AnalyzeWord on every word that is not a mark; always true.
  bool Analyze(StructuredText& text) const;
  // Replaces the word's syllables from the first source that pronounces it, then turns the stress digits
  // into types and stress attributes; always true. A source that fails part-way leaves nothing behind.
  bool AnalyzeWord(StructuredText::Word& word) const;
  // The dictionary pronunciation of word id `id`: the user dictionary's POS match, else the system
  // dictionary's. False for id 0.
  bool AnalyzeOne(unsigned long id, const std::string& pos, StructuredText::Word& word) const;

 private:
  const WordDictionary& system_dictionary_;
  const WordDictionary& user_dictionary_;
  const EnglishUnknownWordAnalyzer& unknown_word_analyzer_;
};

// Parses the pronunciation of one candidate into the word: the first whose "POS" option equals `pos`,
// else the last without "POS", else (with `use_first`) the first. False with no candidates or no choice,
// or when the chosen text does not parse.
bool SelectCandidate(const WordDictionary::CandidateList& candidates, const std::string& pos,
                     StructuredText::Word& word, bool use_first);

// Appends the syllables of a pronunciation text ("hh,ah0|l,ow1"; runs of a separator count as one,
// blanks around a symbol are dropped) to the word, phonemes typed unknown. False at a blank phoneme
// piece; the syllables completed before it stay.
bool AnalyzePronunciation(const std::string& pronunciation, StructuredText::Word& word);

}  // namespace dwsinger2
