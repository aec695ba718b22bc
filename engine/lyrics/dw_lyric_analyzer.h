#pragma once

#include <string>

#include "engine/lyrics/dw_language_info.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/text/dw_structured_text_analyzer.h"

namespace dwsinger2 {

class ScoreSentence;

// Converts lyrics of a text-analysed language (English, French): joins a run's notes into words and
// the words into one sentence, has the language's text analyser analyse it, spreads the analysed
// syllables back over the notes and writes them. A run it cannot analyse is left wholly unconverted.
class LyricAnalyzer : public ILyricConverter {
 public:
  // Neither is owned; both must outlive the converter.
  LyricAnalyzer(IStructuredTextAnalyzer& analyzer, const ILanguageInfo& language_info)
      : analyzer_(analyzer), language_info_(language_info) {}

  // `encoding` is not used.
  bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const override;
  std::string GetSilStr() const override { return "sil"; }
  // Takes the language its language information reports (Japanese for the companion of a Japanese voice).
  bool IsSameLanguage(AnalysisLanguage language) const override { return language == language_info_.GetLanguage(); }
  bool GetLanguageDependentFlagStr(unsigned long flags, AnalysisLanguage language, std::string& out) const override;

  // Groups the notes of [first, last) into words by their syllabic values. False when the first word
  // has no text, so that no earlier word can take its notes.
  bool SetScore(ConvertableIterator first, ConvertableIterator last, ScoreSentence& sentence) const;

 private:
  IStructuredTextAnalyzer& analyzer_;
  const ILanguageInfo& language_info_;
};

}  // namespace dwsinger2
