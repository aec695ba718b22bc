#pragma once

#include "engine/score/dw_score_label_position.h"

namespace dwsinger2 {

// A run of notes taken as one unit (a phrase, a crescendo or a diminuendo): the sum of its notes'
// lengths, counted in notes, and the syllables they hold.
class ScoreNoteGroup {
 public:
  ScoreNoteGroup() = default;
  virtual ~ScoreNoteGroup() = default;

  ScoreLabelPosition& AddPosition(const ScoreLabelPosition& position) { return position_ += position; }
  const ScoreLabelPosition& GetPosition() const { return position_; }
  void AddSyllableNum(unsigned long count) { syllable_num_ += count; }
  unsigned long GetSyllableNum() const { return syllable_num_; }

 private:
  ScoreLabelPosition position_;
  unsigned long syllable_num_ = 0;
};

}  // namespace dwsinger2
