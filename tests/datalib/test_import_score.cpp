/*
 * Checks how DWImportScore stores what a score sends it: entries arrive through the Add calls,
 * directly or from DWScore::CopyTo, and are read back by index through getters. The sink keeps a
 * running clock that notes and rests move on, and marks take the clock reached so far. Getters
 * answer 0 on success and 4 past the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "datalib/dw_import_score.h"
#include "engine/synthesis/api/dw_score.h"

namespace dwsynthesisdata {
namespace {

// The start values differ from what the tests store, so a field that GetNote fails to write, or
// writes when it should not, shows up.
struct NoteFields {
  unsigned long clock = 99, duration = 99, note_number = 99, tie = 99, slur = 99, syllabic = 99;
  std::string lyric = "untouched";
  bool accent = true, staccato = true, breath = true, is_rest = true;
};

unsigned long ReadNote(const DWImportScore& sink, unsigned long index, NoteFields& f) {
  return sink.GetNote(index, f.clock, f.duration, f.lyric, f.note_number, f.accent, f.staccato, f.tie, f.slur,
                      f.syllabic, f.breath, f.is_rest);
}

// The clocks follow from the durations before an entry: the rest starts at 0, the first note at
// 480, and the second tempo mark and last note at 480 + 960 = 1440.
TEST(DWImportScore, StampsEachEntryWithTheClockItArrivedAt) {
  dwsinger2::DWScore score;
  ASSERT_EQ(score.AddTempoMark(120.0), 0u);
  ASSERT_EQ(score.AddBeatMark(4, 4), 0u);
  ASSERT_EQ(score.AddKeyMark(1, -3), 0u);
  ASSERT_EQ(score.AddRest(480), 0u);
  ASSERT_EQ(score.AddNote(960, "la", 61, true, false, 0, 1, 3, true, 2), 0u);
  ASSERT_EQ(score.AddTempoMark(90.0), 0u);
  ASSERT_EQ(score.AddNote(480, "", 61, false, false, 0, 2, 0, false, 0), 0u);
  DWImportScore sink;
  ASSERT_EQ(score.CopyTo(sink), 0u);

  ASSERT_EQ(sink.NoteCount(), 3u);
  NoteFields rest;
  ASSERT_EQ(ReadNote(sink, 0, rest), 0u);
  EXPECT_EQ(rest.clock, 0u);
  EXPECT_EQ(rest.duration, 480u);
  EXPECT_TRUE(rest.is_rest);
  EXPECT_EQ(rest.lyric, "");
  EXPECT_FALSE(rest.accent || rest.staccato || rest.breath);
  // Had GetNote left these four fields alone, the sum would be 4 * 99 = 396.
  EXPECT_EQ(rest.note_number + rest.tie + rest.slur + rest.syllabic, 0u);

  NoteFields note;
  ASSERT_EQ(ReadNote(sink, 1, note), 0u);
  EXPECT_EQ(note.clock, 480u);
  EXPECT_EQ(note.duration, 960u);
  EXPECT_EQ(note.lyric, "la");
  EXPECT_EQ(note.note_number, 61u);
  EXPECT_TRUE(note.accent);
  EXPECT_FALSE(note.staccato);
  EXPECT_EQ(note.slur, 1u);
  EXPECT_EQ(note.syllabic, 3u);
  EXPECT_TRUE(note.breath);
  EXPECT_FALSE(note.is_rest);

  unsigned long clock = 0, mode = 0, beats = 0, beat_type = 0;
  int fifths = 0;
  double tempo = 0.0;
  ASSERT_EQ(sink.TempoMarkCount(), 2u);
  ASSERT_EQ(sink.GetTempoMark(0, clock, tempo), 0u);
  EXPECT_EQ(clock, 0u);
  EXPECT_EQ(tempo, 120.0);
  ASSERT_EQ(sink.GetTempoMark(1, clock, tempo), 0u);
  EXPECT_EQ(clock, 1440u);
  EXPECT_EQ(tempo, 90.0);
  ASSERT_EQ(sink.GetBeatMark(0, clock, beats, beat_type), 0u);
  EXPECT_EQ(clock, 0u);
  // Packs two values into one check: 4 beats of type 4 give 4 * 10 + 4 = 44.
  EXPECT_EQ(beats * 10 + beat_type, 44u);
  ASSERT_EQ(sink.GetKeyMark(0, clock, mode, fifths), 0u);
  EXPECT_EQ(clock, 0u);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(fifths, -3);
}

// The last argument of AddNote, here 5, has no counterpart among the fields GetNote returns. The
// other values come back unconverted.
TEST(DWImportScore, KeepsValuesAsPassedAndDropsTheLanguage) {
  DWImportScore sink;
  sink.AddSuddenDynamicsMark(7);
  sink.AddGradualDynamicsMark(2);
  sink.AddNote(240, "ka", 72, false, true, 2, 0, 3, false, 5);
  sink.AddGradualDynamicsMark(3);

  NoteFields note;
  ASSERT_EQ(ReadNote(sink, 0, note), 0u);
  EXPECT_EQ(note.tie, 2u);
  EXPECT_EQ(note.syllabic, 3u);
  EXPECT_EQ(note.lyric, "ka");
  EXPECT_TRUE(note.staccato);
  unsigned long clock = 0, value = 0;
  ASSERT_EQ(sink.SuddenDynamicsMarkCount(), 1u);
  ASSERT_EQ(sink.GradualDynamicsMarkCount(), 2u);
  ASSERT_EQ(sink.GetSuddenDynamicsMark(0, clock, value), 0u);
  // Both parts are checked at once: clock 0 and value 7 give 7, while a later clock would add at
  // least 100.
  EXPECT_EQ(clock * 100 + value, 7u);
  ASSERT_EQ(sink.GetGradualDynamicsMark(1, clock, value), 0u);
  // The second gradual mark follows the note of 240 ticks, hence its clock; the first was added
  // before it.
  EXPECT_EQ(clock, 240u);
  EXPECT_EQ(value, 3u);
}

// The sink holds one rest, so index 1 is the first invalid note index, and index 0 is already past
// the end for the empty mark lists.
TEST(DWImportScore, GettersPastTheEndAnswerFourAndTouchNothing) {
  DWImportScore sink;
  sink.AddRest(480);
  NoteFields untouched;
  EXPECT_EQ(ReadNote(sink, 1, untouched), 4u);
  const NoteFields fresh;
  EXPECT_EQ(untouched.clock, fresh.clock);
  EXPECT_EQ(untouched.lyric, fresh.lyric);
  EXPECT_EQ(untouched.is_rest, fresh.is_rest);

  unsigned long clock = 7, a = 7, b = 7;
  int fifths = 7;
  double tempo = 7.0;
  EXPECT_EQ(sink.GetKeyMark(0, clock, a, fifths), 4u);
  EXPECT_EQ(sink.GetBeatMark(0, clock, a, b), 4u);
  EXPECT_EQ(sink.GetTempoMark(0, clock, tempo), 4u);
  EXPECT_EQ(sink.GetSuddenDynamicsMark(0, clock, a), 4u);
  EXPECT_EQ(sink.GetGradualDynamicsMark(0, clock, a), 4u);
  // Four variables still at 7 add up to 28.
  EXPECT_EQ(clock + a + b + static_cast<unsigned long>(fifths), 28u);
  EXPECT_EQ(tempo, 7.0);
}

}  // namespace
}  // namespace dwsynthesisdata
