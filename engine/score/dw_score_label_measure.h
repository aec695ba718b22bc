#pragma once

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_label_position.h"

namespace dwsinger2 {

// One measure of the score as the label maker lays notes into it. The position sums the notes that
// begin in the measure (count) and their lengths plus what an earlier note carried over the barline;
// the maximum position is how far the measure reaches, its count always the position's count.
class ScoreLabelMeasure {
 public:
  explicit ScoreLabelMeasure(const ScoreBeat& beat) : beat_(beat) {}
  virtual ~ScoreLabelMeasure() = default;

  void AddPosition(const ScoreLabelPosition& position);
  void SetMaxPosition(const ScoreLabelPosition& position);
  const ScoreLabelPosition& GetPosition() const { return position_; }
  const ScoreLabelPosition& GetMaxPosition() const { return max_position_; }

  // Ticks of a full measure of its time signature.
  unsigned long GetDuration() const { return GetMeasureDuration(beat_); }

  void SetIndex(unsigned long index) { index_ = index; }
  unsigned long GetIndex() const { return index_; }

 private:
  ScoreBeat beat_;
  ScoreLabelPosition position_;
  ScoreLabelPosition max_position_;
  unsigned long index_ = 0;
};

}  // namespace dwsinger2
