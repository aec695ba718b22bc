/*
 * Refuses zero for either number of a time signature and derives its text and its measure length
 * from them.
 */
#include "engine/score/dw_score_beat.h"

#include <stdexcept>

namespace dwsinger2 {

ScoreBeat::ScoreBeat(unsigned long beats, unsigned long beat_type) {
  SetBeats(beats);
  SetBeatType(beat_type);
}

void ScoreBeat::SetBeats(unsigned long beats) {
  if (beats == 0) {
    throw std::range_error("ScoreBeat::SetBeats() invalid value");
  }
  beats_ = beats;
}

void ScoreBeat::SetBeatType(unsigned long beat_type) {
  if (beat_type == 0) {
    throw std::range_error("ScoreBeat::SetBeatType() invalid value");
  }
  beat_type_ = beat_type;
}

std::ostream& operator<<(std::ostream& out, const ScoreBeat& beat) {
  return out << beat.GetBeats() << '/' << beat.GetBeatType();
}

unsigned long GetMeasureDuration(const ScoreBeat& beat) {
  constexpr unsigned long WHOLE_NOTE_TICKS = 3840;
  // Both setters refuse 0, so the divisor is never 0. Multiplying first leaves a single rounding
  // at the end: 6/8 gives 6 * 3840 / 8 = 2880.
  return beat.GetBeats() * WHOLE_NOTE_TICKS / beat.GetBeatType();
}

}  // namespace dwsinger2
