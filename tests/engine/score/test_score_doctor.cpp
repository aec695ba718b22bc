/*
 * Feeds notes to a ScoreDoctor and reads back what it replays into a ScoreEventLog. The doctor
 * records corrected copies: it decodes apostrophes in lyrics, reduces numbered slurs to start and
 * stop flags, and repairs ties. Tie marks depend on later notes, so results are read after the
 * whole sequence has been added. Open ties and slurs are state carried from note to note until
 * Clear().
 */
#include "engine/score/dw_score_doctor.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/score/score_event_log.h"

namespace dwsinger2 {
namespace {

using Numbers = std::vector<std::int32_t>;
using Marks = std::vector<std::string>;

// The defaults describe a plain sung C4. Designated initializers must follow the member order,
// which is why the cases name stops before starts.
struct NoteShape {
  int step = 0;  // semitone from C4; ignored for rests
  bool rest = false;
  bool tie_start = false;
  bool tie_stop = false;
  Numbers slur_stops = {};
  Numbers slur_starts = {};
  bool slur_start_flag = false;
  bool slur_stop_flag = false;
};

ScoreNote Make(const NoteShape& shape) {
  ScoreNote note;
  note.SetRest(shape.rest);
  note.SetDuration(480);
  note.SetPitch(ScorePitch(shape.step, 4, 0));
  note.SetTieStart(shape.tie_start);
  note.SetTieStop(shape.tie_stop);
  // Stops first, as a reader meets a closing and a reopening slur of one number.
  for (const int number : shape.slur_stops) {
    note.GetSlur().AddStop(number);
  }
  for (const int number : shape.slur_starts) {
    note.GetSlur().AddStart(number);
  }
  note.SetSlurStart(shape.slur_start_flag);
  note.SetSlurStop(shape.slur_stop_flag);
  return note;
}

// Write() works on a const doctor, so a test can replay the same recording more than once.
std::vector<ScoreNote> Recorded(const ScoreDoctor& doctor) {
  ScoreEventLog log;
  doctor.Write(log);
  return log.notes;
}

// A note in the middle of a chain gives "StopStart", one without marks an empty string.
std::string TieMarks(const ScoreNote& note) {
  return std::string(note.IsTieStop() ? "Stop" : "") + (note.IsTieStart() ? "Start" : "");
}

std::string SlurMarks(const ScoreNote& note) {
  return std::string(note.IsSlurStop() ? "Stop" : "") + (note.IsSlurStart() ? "Start" : "");
}

Marks TieMarksOf(const ScoreDoctor& doctor) {
  Marks marks;
  for (const ScoreNote& note : Recorded(doctor)) {
    marks.push_back(TieMarks(note));
  }
  return marks;
}

TEST(ScoreDoctor, TurnsApostropheEntitiesIntoApostrophes) {
  struct Case {
    const char* lyric;
    const char* expected;
  };
  // Replacement is one pass from left to right: in "&apos;apos;" the new apostrophe is not joined
  // with the rest and scanned again. An entity without its semicolon stays as it is.
  const Case cases[] = {
      {"it&apos;s", "it's"},
      {"&apos;n&apos;", "'n'"},
      {"&apos;&apos;", "''"},
      {"&apos;apos;", "'apos;"},
      {"&&apos;", "&'"},
      {"&apos", "&apos"},
      {"plain", "plain"},
      {"", ""},
  };
  ScoreDoctor doctor;
  for (const Case& c : cases) {
    ScoreNote note = Make({});
    note.SetLyric(c.lyric);
    doctor.AddNote(note);
    // The correction goes into the recorded copy, not into the note passed in.
    EXPECT_EQ(note.GetLyric(), c.lyric);
  }
  const std::vector<ScoreNote> recorded = Recorded(doctor);
  // Must be fatal, because the loop below indexes cases by the recorded position.
  ASSERT_EQ(recorded.size(), std::size(cases));
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(cases[i].lyric);
    EXPECT_EQ(recorded[i].GetLyric(), cases[i].expected);
  }
}

TEST(ScoreDoctor, CollapsesNumberedSlursIntoPhraseFlags) {
  struct Case {
    const char* name;
    std::vector<NoteShape> notes;
    Marks expected;
  };
  // A note gets Start when the set of open numbers goes from empty to filled, and Stop when it
  // becomes empty. Overlapping numbers run {1}, {1,2}, {2}, {}, which gives "Start", "", "",
  // "Stop". A stop and start of one number leaves the set filled on both sides, so that note gets
  // no flag.
  const Case cases[] = {
      {"start, nothing, stop",
       {{.slur_starts = {1}}, {}, {.slur_stops = {1}}},
       {"Start", "", "Stop"}},
      {"overlapping numbers",
       {{.slur_starts = {1}}, {.slur_starts = {2}}, {.slur_stops = {1}}, {.slur_stops = {2}}},
       {"Start", "", "", "Stop"}},
      {"nested numbers",
       {{.slur_starts = {1}}, {.slur_starts = {2}}, {.slur_stops = {2}}, {.slur_stops = {1}}},
       {"Start", "", "", "Stop"}},
      {"stop and start of one number continue the phrase",
       {{.slur_starts = {1}}, {.slur_stops = {1}, .slur_starts = {1}}, {.slur_stops = {1}}},
       {"Start", "", "Stop"}},
      {"two phrases in a row",
       {{.slur_starts = {1}}, {.slur_stops = {1}}, {.slur_starts = {1}}, {.slur_stops = {1}}},
       {"Start", "Stop", "Start", "Stop"}},
      {"flags without numbers are kept and leave the open slurs alone",
       {{.slur_starts = {1}}, {.slur_stop_flag = true}, {.slur_stops = {1}}, {.slur_start_flag = true}},
       {"Start", "Stop", "Stop", "Start"}},
      {"flags of a note with numbers are recomputed",
       {{.slur_starts = {1}, .slur_stop_flag = true}, {.slur_starts = {2}, .slur_start_flag = true}},
       {"Start", ""}},
      {"a stop that closes nothing is ignored",
       {{.slur_stops = {5}}, {.slur_starts = {1}}, {.slur_stops = {1}}, {.slur_stops = {5}, .slur_starts = {2}},
        {.slur_stops = {2}}},
       {"", "Start", "Stop", "Start", "Stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreDoctor doctor;
    for (const NoteShape& shape : c.notes) {
      doctor.AddNote(Make(shape));
    }
    Marks marks;
    for (const ScoreNote& note : Recorded(doctor)) {
      marks.push_back(SlurMarks(note));
      // Recorded notes carry flags alone; the numbers are gone once they have been evaluated.
      EXPECT_TRUE(note.GetSlur().NoSlur());
    }
    EXPECT_EQ(marks, c.expected);
  }
}

TEST(ScoreDoctor, LeavesTheCallersNoteAlone) {
  ScoreDoctor doctor;
  const ScoreNote note = Make({.tie_start = true, .slur_starts = {1}});
  doctor.AddNote(note);
  // The D4 makes the doctor drop the tie in its record, so the checks below would notice a change
  // reaching back into the caller's note.
  doctor.AddNote(Make({.step = 2}));
  EXPECT_TRUE(note.IsTieStart());
  EXPECT_EQ(note.GetSlur().GetStartNumberList(), Numbers{1});
  EXPECT_FALSE(note.IsSlurStart());
}

TEST(ScoreDoctor, DropsOrClosesTiesThatAreNotContinued) {
  const NoteShape c4_start{.tie_start = true};
  // It has no tie marks, so the pitch alone can identify it as a continuation.
  const NoteShape c4{};
  const NoteShape d4{.step = 2};
  const NoteShape c5{.step = 12};
  const NoteShape rest{.rest = true};
  struct Case {
    const char* name;
    std::vector<NoteShape> notes;
    Marks expected;
  };
  // A start survives if the next note has the same pitch. In the long chain C4 start, C4, C4, D4
  // the closing mark can be placed only when D4 arrives, and it goes on the third note. A tie
  // still open at the end has no following note to judge it by, so its mark stays.
  const Case cases[] = {
      {"other pitch drops the tie", {c4_start, d4}, {"", ""}},
      {"other octave drops the tie", {c4_start, c5}, {"", ""}},
      {"rest closes an unmarked continuation", {c4_start, c4, rest}, {"Start", "Stop", ""}},
      {"long unmarked chain closes at its last note", {c4_start, c4, c4, d4}, {"Start", "", "Stop", ""}},
      {"marked chain stays and closes",
       {c4_start, {.tie_start = true, .tie_stop = true}, {.tie_stop = true}, d4},
       {"Start", "StopStart", "Stop", ""}},
      {"stop at another pitch keeps its mark", {c4_start, {.step = 2, .tie_stop = true}}, {"", "Stop"}},
      {"stop without a start stays", {{.tie_stop = true}, d4}, {"Stop", ""}},
      {"tie open at the end keeps its mark", {c4, c4_start}, {"", "Start"}},
      {"stopped tie is closed whatever follows", {c4_start, {.tie_stop = true}, rest}, {"Start", "Stop", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreDoctor doctor;
    for (const NoteShape& shape : c.notes) {
      doctor.AddNote(Make(shape));
    }
    EXPECT_EQ(TieMarksOf(doctor), c.expected);
  }
}

TEST(ScoreDoctor, ClearForgetsTheOpenTieAndSlurs) {
  ScoreDoctor doctor;
  // Leaves both kinds of state behind: a tie running on through the next note and slur 1 still
  // open.
  doctor.AddNote(Make({.tie_start = true, .slur_starts = {1}}));
  doctor.AddNote(Make({}));
  doctor.Clear();
  EXPECT_TRUE(Recorded(doctor).empty());

  // A stale tie would compare these notes with the deleted one and close it at the rest.
  doctor.AddNote(Make({.slur_starts = {2}}));
  doctor.AddNote(Make({}));
  doctor.AddNote(Make({.rest = true, .slur_stops = {2}}));
  EXPECT_EQ(TieMarksOf(doctor), (Marks{"", "", ""}));
  Marks slurs;
  for (const ScoreNote& note : Recorded(doctor)) {
    slurs.push_back(SlurMarks(note));
  }
  // Had slur 1 stayed open, the new slur would start inside it and neither Start nor Stop would
  // appear.
  EXPECT_EQ(slurs, (Marks{"Start", "", "Stop"}));
}

TEST(ScoreDoctor, RecordsOtherEventsUnchanged) {
  ScoreDoctor doctor;
  doctor.AddTempoMark(120);
  doctor.AddNote(Make({}));
  doctor.StartCrescendo();
  ScoreEventLog log;
  // The stream operator replays like Write(). The note is event 1, so the marks on either side of
  // it show that order is kept.
  log << doctor;
  ASSERT_EQ(log.events.size(), 3u);
  EXPECT_EQ(log.events[0], "tempo 120");
  EXPECT_EQ(log.events[2], "crescendo start");
}

}  // namespace
}  // namespace dwsinger2
