/*
 * Updates a measure's position and reach, overwriting the count of any new reach with the
 * position's own.
 */
#include "engine/score/dw_score_label_measure.h"

namespace dwsinger2 {

void ScoreLabelMeasure::AddPosition(const ScoreLabelPosition& position) {
  position_ += position;
  max_position_.SetCount(position_.GetCount());
}

void ScoreLabelMeasure::SetMaxPosition(const ScoreLabelPosition& position) {
  max_position_ = position;
  max_position_.SetCount(position_.GetCount());
}

}  // namespace dwsinger2
