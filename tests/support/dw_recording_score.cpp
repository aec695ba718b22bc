/*
 * Writes each mark, note and rest as one line of text, so a test can compare a whole score as a
 * list of strings. All of them go through Record, which also decides the returned status and can
 * make one chosen call fail.
 */
#include "tests/support/dw_recording_score.h"

#include <sstream>

namespace dwtest {

// The call is logged before the count is compared, so `fail_at` counts from 1 and the failing call
// is in the log too. With 3, the third call returns `failure_status` and the fourth returns 0
// again; with 0, none fails.
unsigned long RecordingScore::Record(const std::string& call) {
  calls.push_back(call);
  return calls.size() == fail_at ? failure_status : 0;
}

unsigned long RecordingScore::AddKeyMark(unsigned long mode, int fifths) {
  return Record("key " + std::to_string(mode) + " " + std::to_string(fifths));
}

unsigned long RecordingScore::AddBeatMark(unsigned long beats, unsigned long beatType) {
  return Record("beat " + std::to_string(beats) + "/" + std::to_string(beatType));
}

unsigned long RecordingScore::AddTempoMark(double tempo) {
  // A stream writes 120 as "tempo 120", where std::to_string would give "120.000000".
  std::ostringstream text;
  text << "tempo " << tempo;
  return Record(text.str());
}

unsigned long RecordingScore::AddSuddenDynamicsMark(unsigned long index) {
  return Record("dynamics " + std::to_string(index));
}

unsigned long RecordingScore::AddGradualDynamicsMark(unsigned long index) {
  return Record("gradual " + std::to_string(index));
}

unsigned long RecordingScore::AddNote(unsigned long length, const std::string& lyric, unsigned long noteNumber,
                                      bool accent, bool staccato, unsigned long tie, unsigned long slur,
                                      unsigned long syllabic, bool breath, unsigned long language) {
  std::ostringstream text;
  text << "note " << length << " \"" << lyric << "\" " << noteNumber << " tie" << tie << " slur" << slur << " syl"
       << syllabic;
  // Optional parts appear only when set, and in this fixed order, so a plain note stays short:
  // note 480 "la" 60 tie0 slur0 syl0. With a breath and language 2 it ends in " breath lang2".
  if (accent) text << " accent";
  if (staccato) text << " staccato";
  if (breath) text << " breath";
  if (language != 0) text << " lang" << language;
  return Record(text.str());
}

unsigned long RecordingScore::AddRest(unsigned long length) { return Record("rest " + std::to_string(length)); }

}  // namespace dwtest
