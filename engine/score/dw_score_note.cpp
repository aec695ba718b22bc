/*
 * Renders a note as one bracketed text, choosing the rest or the pitch form first and then adding
 * tie and slur marks in the same way for both.
 */
#include "engine/score/dw_score_note.h"

namespace dwsinger2 {

std::ostream& operator<<(std::ostream& out, const ScoreNote& note) {
  if (note.IsRest()) {
    out << "[rest(" << note.GetDuration() << ") " << note.GetLyric();
  } else {
    out << "[pitch(" << note.GetDuration() << ") " << note.GetPitch() << ' ' << note.GetLyric();
  }
  // Stop comes before Start, so a note in the middle of a tie prints "StopStart".
  out << " (tie:" << (note.IsTieStop() ? "Stop" : "") << (note.IsTieStart() ? "Start" : "") << ')';
  out << " (slur:" << (note.IsSlurStop() ? "Stop" : "") << (note.IsSlurStart() ? "Start" : "") << ')';
  return out << ']';
}

}  // namespace dwsinger2
