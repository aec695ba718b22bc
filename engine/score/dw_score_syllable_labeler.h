#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_score_label_interfaces.h"
#include "engine/score/dw_score_phoneme_labeler.h"

namespace dwsinger2 {

// One syllable of a note as a lyric converter gave it: its phonemes in order, its language and its
// language-dependent information, with its place among the note's syllables.
class ScoreSyllableLabeler {
 public:
  using PhonemeList = std::vector<std::unique_ptr<ScorePhonemeLabeler>>;

  explicit ScoreSyllableLabeler(AnalysisLanguage language) : language_(language) {}
  virtual ~ScoreSyllableLabeler() = default;
  ScoreSyllableLabeler(const ScoreSyllableLabeler&) = delete;
  ScoreSyllableLabeler& operator=(const ScoreSyllableLabeler&) = delete;

  // Writes the phoneme count, the place in the note, the language and the information.
  // std::runtime_error when the index lies beyond the count.
  virtual void SetLabel(IScoreSyllableLabel& label) const;

  void AddChild(std::unique_ptr<ScorePhonemeLabeler> phoneme) { phoneme_list_.push_back(std::move(phoneme)); }
  // Drops the last phoneme; a syllable never loses its only one.
  void RemoveLastPhoneme();
  // The last phoneme's name; ScorePhonemeLabeler::EMPTY_STR without phonemes.
  const std::string& GetLastPhoneme() const;

  PhonemeList::const_iterator ChildBegin() const { return phoneme_list_.begin(); }
  PhonemeList::const_iterator ChildEnd() const { return phoneme_list_.end(); }
  size_t GetPhonemeNum() const { return phoneme_list_.size(); }

  void SetIdxInNote(unsigned long idx) { idx_in_note_ = idx; }
  void SetNumInNote(unsigned long num) { num_in_note_ = num; }
  void SetInfo(const std::string& info) { info_ = info; }

  // Numbers the phonemes and counts each consonant's distance from the vowels around it in the
  // syllable: counting steps from the vowel, 0 where there is none on that side.
  void SetPhonemePositions();

 private:
  PhonemeList phoneme_list_;
  AnalysisLanguage language_;
  unsigned long idx_in_note_ = 0;
  unsigned long num_in_note_ = 0;
  std::string info_;
};

}  // namespace dwsinger2
