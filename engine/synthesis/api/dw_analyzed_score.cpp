/*
 * Forwards each call to the internal analysed score this object owns, converting languages and
 * note boundaries to plain numbers that replace whatever the caller's vector held.
 */
#include "engine/synthesis/api/dw_analyzed_score.h"

#include "engine/score/dw_singer_analyzed_score.h"

namespace dwsinger2 {

DWAnalyzedScore::DWAnalyzedScore() : score_(std::make_unique<SingerAnalyzedScore>()) {}

// Defaulted here, where SingerAnalyzedScore is a complete type, because unique_ptr must see the
// whole class to delete it.
DWAnalyzedScore::~DWAnalyzedScore() = default;

void DWAnalyzedScore::Clear() { score_->Clear(); }

void DWAnalyzedScore::GetPhonemeSequence(std::vector<std::string>& phonemes, bool with_flags) const {
  score_->GetPhonemeSequence(phonemes, with_flags);
}

void DWAnalyzedScore::GetLanguageSequence(std::vector<unsigned long>& languages) const {
  std::vector<AnalysisLanguage> analysed;
  score_->GetLanguageSequence(analysed);
  languages.clear();
  for (AnalysisLanguage language : analysed) languages.push_back(ToLanguageNumber(language));
}

void DWAnalyzedScore::GetNoteBoundarySequence(std::vector<unsigned long>& boundaries) const {
  std::vector<size_t> words;
  score_->GetNoteBoundarySequence(words);
  boundaries.assign(words.begin(), words.end());
}

}  // namespace dwsinger2
