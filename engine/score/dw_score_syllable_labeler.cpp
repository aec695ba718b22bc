/*
 * Holds the phonemes of one syllable and writes its label data. Positions are worked out
 * separately: SetPhonemePositions numbers the phonemes in the list as it stands, so it has to run
 * after phonemes are added or removed.
 */
#include "engine/score/dw_score_syllable_labeler.h"

#include <stdexcept>

namespace dwsinger2 {

namespace {

// Walks the phonemes in the given order and hands each consonant the distance from the last vowel
// passed: 1 right after it, growing with every phoneme that is not a vowel; 0 before any vowel.
template <typename Iterator, typename Setter>
void CountFromVowels(Iterator first, Iterator last, Setter set) {
  unsigned long count = 0;
  for (; first != last; ++first) {
    const std::string& type = (*first)->GetPhonemeType();
    if (type == ScorePhonemeInfo::TYPE_VOWEL) {
      count = 1;
      continue;
    }
    if (type == ScorePhonemeInfo::TYPE_CONSONANT) set(**first, count);
    // A count of 0 means no vowel yet and must stay 0. For k,a,n,s the forward walk gives k 0, n 1
    // and s 2.
    if (count != 0) ++count;
  }
}

}  // namespace

void ScoreSyllableLabeler::SetLabel(IScoreSyllableLabel& label) const {
  label.SetPhonemeNum(phoneme_list_.size());
  // Equal values pass, so a syllable whose place was never set is accepted with 0 and 0.
  if (num_in_note_ < idx_in_note_) throw std::runtime_error("ScoreSyllableLabeler::SetLabel() num_in_note_ < idx_in_note_");
  label.SetPositionInNote(idx_in_note_, num_in_note_);
  if (language_ != AnalysisLanguage::UNKNOWN) label.SetLanguage(ConvertToLabelLanguageStr(language_));
  if (!info_.empty()) label.SetLanguageDependentInfo(info_);
}

void ScoreSyllableLabeler::RemoveLastPhoneme() {
  if (phoneme_list_.size() >= 2) phoneme_list_.pop_back();
}

const std::string& ScoreSyllableLabeler::GetLastPhoneme() const {
  return phoneme_list_.empty() ? ScorePhonemeLabeler::EMPTY_STR : phoneme_list_.back()->GetPhoneme();
}

void ScoreSyllableLabeler::SetPhonemePositions() {
  for (size_t i = 0; i < phoneme_list_.size(); ++i) {
    phoneme_list_[i]->SetIdxInSyllable(i);
    phoneme_list_[i]->SetNumInSyllable(phoneme_list_.size());
  }
  CountFromVowels(phoneme_list_.begin(), phoneme_list_.end(),
                  [](ScorePhonemeLabeler& phoneme, unsigned long count) { phoneme.SetCountFromPrevVowel(count); });
  // The same walk from the end measures the distance to the following vowel: in k,a,n,s it gives k
  // 1, and n and s 0.
  CountFromVowels(phoneme_list_.rbegin(), phoneme_list_.rend(),
                  [](ScorePhonemeLabeler& phoneme, unsigned long count) { phoneme.SetCountToNextVowel(count); });
}

}  // namespace dwsinger2
