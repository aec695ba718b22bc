#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// The labels of an analysed score with what the editor reads from them: phoneme names, languages,
// note boundaries and each vowel's language-dependent flag text.
class SingerAnalyzedScore {
 public:
  // Bits of a note boundary word.
  static constexpr size_t NOTE_BEGIN = 1;
  static constexpr size_t NOTE_END = 2;

  SingerAnalyzedScore() = default;
  virtual ~SingerAnalyzedScore() = default;

  // Forgets the labels, the flag texts and the fields read from the labels.
  void Clear();
  // Finds the fields this score reads in the format of `analyzer`.
  void Update(const LabelAnalyzer& analyzer);

  // One name per label; with `with_flags` each followed by its flag text.
  void GetPhonemeSequence(std::vector<std::string>& names, bool with_flags) const;
  void GetLanguageSequence(std::vector<AnalysisLanguage>& languages) const;
  // One word per label: NOTE_BEGIN on a note's first phoneme, NOTE_END on its last.
  void GetNoteBoundarySequence(std::vector<size_t>& boundaries) const;

  // One flag text per label, filled by the analyser; empty for phonemes that are not vowels.
  std::vector<std::string>& GetFlagStrings() { return flag_strs_; }
  const std::vector<std::string>& GetFlagStrings() const { return flag_strs_; }

  // Handed to the synthesizer.
  AnalyzedLabel label_;

 private:
  std::vector<std::string> flag_strs_;
  LabelContextExtractor phoneme_;
  LabelContextExtractor syllable_in_note_;
  LabelContextExtractor syllable_to_note_end_;
  LabelContextExtractor phoneme_in_syllable_;
  LabelContextExtractor phoneme_to_syllable_end_;
};

}  // namespace dwsinger2
