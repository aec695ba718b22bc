#pragma once

#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_score_phoneme_info.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

class ICharRange;

// One note as the lyric converters see it; the score model may present several score notes as one.
class IConvertable {
 public:
  virtual ~IConvertable() = default;

  virtual bool IsRest() const = 0;
  // At least one syllable has been added through AddInfo.
  virtual bool IsConverted() const = 0;
  // Keeps the bracketed pronunciation written in the lyric and leaves the lyric without it. A note that
  // already holds one keeps it and answers true; false for a "[" without a closing "]". `range` gives
  // the character lengths of the lyric's encoding; null means one byte per character.
  virtual bool AnalyzePresetPronunciation(const ICharRange* range) = 0;
  // The lyric without its preset pronunciation; it may still hold score-flag markers.
  virtual std::string GetLyric() const = 0;
  // The language written on the note; UNKNOWN when it names none.
  virtual AnalysisLanguage GetLanguage() const = 0;
  virtual ScoreSyllabic GetSyllabic() const = 0;
  virtual bool HasBreathToNext() const = 0;
  // One list of phoneme names per syllable; empty when the lyric carried no preset pronunciation.
  virtual const std::vector<std::vector<std::string>>& GetPresetPronunciation() const = 0;
  // Appends one syllable: its phonemes in order, the language it was analysed in and its
  // language-dependent information text (hexadecimal flags, a tone digit, or empty).
  virtual void AddInfo(const std::vector<ScorePhonemeInfo>& phonemes, AnalysisLanguage language,
                       const std::string& info) = 0;
};

using ConvertableIterator = std::vector<IConvertable*>::iterator;

// Turns the lyrics of notes into syllables of typed phonemes for one or more languages.
class ILyricConverter {
 public:
  virtual ~ILyricConverter() = default;

  // Converts the notes of [first, last) that it can, each through AddInfo, and leaves the others
  // without syllables for a later converter. The answer tells whether the whole range was handled.
  virtual bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const = 0;
  // The phoneme name this converter uses for silence.
  virtual std::string GetSilStr() const = 0;
  // The converter takes notes of `language`.
  virtual bool IsSameLanguage(AnalysisLanguage language) const = 0;
  // False, leaving `out` alone, when the converter does not take `language`; otherwise `out` receives
  // the text form of `flag` for that language (empty where the language has no such flags).
  virtual bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language,
                                           std::string& out) const = 0;
};

}  // namespace dwsinger2
