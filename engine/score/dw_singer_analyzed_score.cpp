/*
 * Reads phoneme names, languages and note boundaries out of finished labels by cutting text fields
 * from each label's context. Update builds the extractors from the analyser's format and has to
 * follow Clear, which empties them too. The sequence getters apply them to label_ afresh on every
 * call, so they follow whatever labels are there at that moment.
 */
#include "engine/score/dw_singer_analyzed_score.h"

#include "engine/score/dw_label_format.h"

namespace dwsinger2 {
namespace {

// Field `extractor` of every label.
void GetContextSequence(const ILabelWithTime& label, const LabelContextExtractor& extractor,
                        std::vector<std::string>& fields) {
  fields.resize(label.GetNumPhonemes());
  for (size_t i = 0; i < fields.size(); ++i) fields[i] = extractor.Extract(label.GetContext(i));
}

// Marks `bit` in every word whose two fields are both "1".
void MarkWhereBothAreOne(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t bit,
                         std::vector<size_t>& words) {
  // Both field lists must be at least as long as `words`. The comparison is on text, so only the
  // exact string "1" counts.
  for (size_t i = 0; i < words.size(); ++i) {
    if (a[i] == "1" && b[i] == "1") words[i] |= bit;
  }
}

}  // namespace

void SingerAnalyzedScore::Clear() {
  label_.Clear();
  flag_strs_.clear();
  for (LabelContextExtractor* extractor :
       {&phoneme_, &syllable_in_note_, &syllable_to_note_end_, &phoneme_in_syllable_, &phoneme_to_syllable_end_}) {
    extractor->Clear();
  }
}

void SingerAnalyzedScore::Update(const LabelAnalyzer& analyzer) {
  phoneme_ = LabelContextExtractor::Create(analyzer, LabelDelimiter::LEFT_OF_CURRENT_PHONEME,
                                           LabelDelimiter::RIGHT_OF_CURRENT_PHONEME);
  syllable_in_note_ = LabelContextExtractor::Create(analyzer, "_", "_");
  syllable_to_note_end_ = LabelContextExtractor::Create(analyzer, "_", "@");
  phoneme_in_syllable_ = LabelContextExtractor::Create(analyzer, "-", "!");
  phoneme_to_syllable_end_ = LabelContextExtractor::Create(analyzer, "!", "[");
}

void SingerAnalyzedScore::GetPhonemeSequence(std::vector<std::string>& names, bool with_flags) const {
  GetContextSequence(label_, phoneme_, names);
  if (!with_flags) return;
  // The flag list can be shorter than the names, for instance while it has not been filled yet;
  // names beyond its end stay bare.
  for (size_t i = 0; i < names.size() && i < flag_strs_.size(); ++i) names[i] += flag_strs_[i];
}

void SingerAnalyzedScore::GetLanguageSequence(std::vector<AnalysisLanguage>& languages) const {
  languages.resize(label_.GetNumPhonemes());
  for (size_t i = 0; i < languages.size(); ++i) languages[i] = label_.GetLanguage(i);
}

void SingerAnalyzedScore::GetNoteBoundarySequence(std::vector<size_t>& boundaries) const {
  // The bits are ORed in below, so every word has to start from 0; a plain resize would keep bits
  // from the caller's earlier contents.
  boundaries.assign(label_.GetNumPhonemes(), 0);
  std::vector<std::string> syllable;
  std::vector<std::string> phoneme;
  GetContextSequence(label_, syllable_in_note_, syllable);
  GetContextSequence(label_, phoneme_in_syllable_, phoneme);
  // A phoneme opens the note when it is first in its syllable and that syllable is first in the
  // note; the end is found the same way by counting backwards. A note of a single phoneme passes
  // both tests and gets 1 | 2 = 3.
  MarkWhereBothAreOne(syllable, phoneme, NOTE_BEGIN, boundaries);
  GetContextSequence(label_, syllable_to_note_end_, syllable);
  GetContextSequence(label_, phoneme_to_syllable_end_, phoneme);
  MarkWhereBothAreOne(syllable, phoneme, NOTE_END, boundaries);
}

}  // namespace dwsinger2
