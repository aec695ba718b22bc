/*
 * Turns each call on the sink into one line of text, its kind followed by the value as operator<<
 * prints it, and appends it to `events` in call order. Notes are also copied to `notes`, so the
 * i-th note line belongs to `notes[i]`.
 */
#include "tests/engine/score/score_event_log.h"

#include <sstream>

namespace dwsinger2 {
namespace {

template <typename T>
std::string Line(const char* kind, const T& value) {
  // Uses the default stream format, so a tempo of 120.0 is logged as "tempo 120".
  std::ostringstream out;
  out << kind << ' ' << value;
  return out.str();
}

}  // namespace

void ScoreEventLog::SetEncoding(const std::string& encoding) { events.push_back(Line("encoding", encoding)); }
void ScoreEventLog::AddTempoMark(double tempo) { events.push_back(Line("tempo", tempo)); }
void ScoreEventLog::AddBeatMark(const ScoreBeat& beat) { events.push_back(Line("beat", beat)); }
void ScoreEventLog::AddDynamicsMark(const ScoreDynamics& dynamics) { events.push_back(Line("dynamics", dynamics)); }
void ScoreEventLog::AddKeyMark(const ScoreKey& key) {
  // Adds the value of GetOrigFifths after the printed key.
  events.push_back(Line("key", key) + " given " + std::to_string(key.GetOrigFifths()));
}
void ScoreEventLog::StartCrescendo() { events.push_back("crescendo start"); }
void ScoreEventLog::StartDiminuendo() { events.push_back("diminuendo start"); }
void ScoreEventLog::StopCrescendo() { events.push_back("crescendo stop"); }
void ScoreEventLog::StopDiminuendo() { events.push_back("diminuendo stop"); }
void ScoreEventLog::AddNote(const ScoreNote& note) {
  events.push_back(Line("note", note) + " " + Line("slur", note.GetSlur()));
  notes.push_back(note);
}

}  // namespace dwsinger2
