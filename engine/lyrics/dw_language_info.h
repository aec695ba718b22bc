#pragma once

#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"

namespace dwsinger2 {

// What the converters that spread syllables over notes need to know of a language's phonemes:
// vowels, how a held syllable splits, how much a lyric weighs, and how phonemes reach a note.
// Language-dependent syllable flags are a 64-bit bit set carried by each syllable.
class ILanguageInfo {
 public:
  // Receives the phonemes AddPhoneme hands over.
  class IPhonemeAdder {
   public:
    virtual ~IPhonemeAdder() = default;
    // `type` is ScorePhonemeInfo::TYPE_VOWEL or TYPE_CONSONANT.
    virtual void Add(const std::string& type, const std::string& phoneme, unsigned char score_flags) = 0;
  };

  virtual ~ILanguageInfo() = default;

  // The language the resulting phonemes belong to.
  virtual AnalysisLanguage GetLanguage() const = 0;
  // The text form of a syllable's flags, shown next to its phonemes.
  virtual std::string GetLanguageDependentFlagStr(unsigned long flags) const = 0;
  // Removes the flag marks from one phoneme of a preset pronunciation; returns the flags they stood for.
  virtual unsigned long EraseSyllableInfo(std::string& phoneme) const = 0;
  // Splits a syllable held over a following note: `phonemes` keeps the part sung on the earlier note,
  // `continuation` receives the part for the next one and `continuation_flags` its flags. False only
  // for an empty syllable, which gives the continuation "xx".
  virtual bool Stretch(std::vector<std::string>& phonemes, unsigned long flags, std::vector<std::string>& continuation,
                       unsigned long& continuation_flags) const = 0;
  // The text weight of a note's lyric; 0.0 for the empty text.
  virtual double GetStringScore(const std::string& text) const = 0;
  // Hands one analysed phoneme to `adder` as one or more Add calls.
  virtual void AddPhoneme(const std::string& phoneme, unsigned char score_flags, IPhonemeAdder& adder) const = 0;
};

}  // namespace dwsinger2
