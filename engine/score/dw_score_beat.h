#pragma once

#include <ostream>

namespace dwsinger2 {

// Time signature: beats per measure and the note value of one beat (4 = quarter).
class ScoreBeat {
 public:
  ScoreBeat() = default;
  // Both values must be non-zero; 0 throws std::range_error like the setters.
  ScoreBeat(unsigned long beats, unsigned long beat_type);
  virtual ~ScoreBeat() = default;

  unsigned long GetBeats() const { return beats_; }
  unsigned long GetBeatType() const { return beat_type_; }
  void SetBeats(unsigned long beats);
  void SetBeatType(unsigned long beat_type);

 private:
  unsigned long beats_ = 4;
  unsigned long beat_type_ = 4;
};

// Prints "3/4".
std::ostream& operator<<(std::ostream& out, const ScoreBeat& beat);

// Length of one measure in ticks (960 per quarter): beats * 3840 / beat type, rounded down.
unsigned long GetMeasureDuration(const ScoreBeat& beat);

}  // namespace dwsinger2
