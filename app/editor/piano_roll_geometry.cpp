/*
 * Maps between note numbers and y positions and builds the tick axis of the piano roll. The
 * factories reject a degenerate view first, so the scale worked out once in the constructor can be
 * used as a divisor afterwards.
 */
#include "app/editor/piano_roll_geometry.h"

#include <climits>
#include <cmath>

std::optional<PianoRollRows> PianoRollRows::Make(double height, double lo, double hi) {
  // The negated comparisons also turn away NaN, which a plain `height <= 0.0` would let through.
  if (!(height > 0.0) || !(hi > lo)) return std::nullopt;
  return PianoRollRows(height, lo, hi);
}

std::optional<PianoRollRows> PianoRollRows::Make(double height, const MainPanelStatus& status) {
  return Make(height, status.vertical_view_lo_, status.vertical_view_hi_);
}

// `lo` is the top edge, so it sets the highest note and `hi` the lowest: -0.5 to 0.5 gives notes
// 16 to 115, while 0 to 0.5 gives 16 to 65 with rows twice as tall.
PianoRollRows::PianoRollRows(double height, double lo, double hi)
    : height_(height),
      row_height_(height / (100.0 * (hi - lo))),
      lowest_row_(16.0 + 100.0 * (0.5 - hi)),
      highest_visible_note_(static_cast<int>(std::ceil(115.0 - 100.0 * (lo + 0.5)))) {}

int PianoRollRows::NoteAt(double y) const {
  const double note = std::trunc((height_ - y) / row_height_ + lowest_row_);
  // Far outside the component the value leaves the int range; such a note is never visible.
  if (!(note > INT_MIN) || !(note < INT_MAX)) return note > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(note);
}

std::optional<PianoRollTimeAxis> PianoRollTimeAxis::Make(double width, const MainPanelStatus& status) {
  if (!(width > 0.0) || status.display_end_ <= status.display_start_) return std::nullopt;
  return PianoRollTimeAxis(width, status.display_start_, status.display_end_);
}

int NoteNumberOf(int pitchStep, int pitchOctave) {
  // Widened to 64 bits so that an extreme octave cannot overflow.
  const long long index = static_cast<long long>(pitchStep) + 12LL * pitchOctave;
  // Taken as unsigned, a negative index is out of range too.
  if (index < 0 || index > 115) return 127;
  return static_cast<int>(index) + 12;
}
