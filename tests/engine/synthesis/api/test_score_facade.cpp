/*
 * Checks the score facade through what it replays: a DWScore is filled by its Add calls, CopyTo
 * sends the content to a RecordingScore, and the recorded text lines are compared with the
 * expected ones. Status 0 means accepted, 5 a refused value or a refusing sink, and 2 a MusicXML
 * source that cannot be loaded. One test drives ScoreAdapter directly, without a DWScore, to pin
 * down how ties and lengths are translated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/score/dw_score_note.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_score_adapter.h"
#include "tests/support/dw_recording_score.h"

namespace {

using dwsinger2::DWScore;
using dwtest::RecordingScore;
using Strings = std::vector<std::string>;

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning void;
// after a failed copy the caller still gets the calls recorded so far.
Strings CallsOf(const DWScore& score) {
  RecordingScore sink;
  EXPECT_EQ(score.CopyTo(sink), 0u);
  return sink.calls;
}

}  // namespace

TEST(DWScore, RefusedValuesAddNothing) {
  struct Case {
    const char* name;
    // A std::function, since the NaN case captures a local and so could not be a plain function
    // pointer.
    std::function<unsigned long(DWScore&)> call;
  };
  // NaN needs its own case: it compares false with everything, so a check such as `tempo <= 0`
  // would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"mode 2", [](DWScore& s) { return s.AddKeyMark(2, 0); }},
      {"tempo 0", [](DWScore& s) { return s.AddTempoMark(0.0); }},
      {"tempo -1", [](DWScore& s) { return s.AddTempoMark(-1.0); }},
      {"tempo NaN", [nan](DWScore& s) { return s.AddTempoMark(nan); }},
      {"beats 0", [](DWScore& s) { return s.AddBeatMark(0, 4); }},
      {"beat type 0", [](DWScore& s) { return s.AddBeatMark(4, 0); }},
      {"sudden 11", [](DWScore& s) { return s.AddSuddenDynamicsMark(11); }},
      {"gradual 4", [](DWScore& s) { return s.AddGradualDynamicsMark(4); }},
      {"note length 0", [](DWScore& s) { return s.AddNote(0, "a", 60, false, false, 0, 0, 0, false, 0); }},
      {"tie 3", [](DWScore& s) { return s.AddNote(960, "a", 60, false, false, 3, 0, 0, false, 0); }},
      {"slur 3", [](DWScore& s) { return s.AddNote(960, "a", 60, false, false, 0, 3, 0, false, 0); }},
      {"syllabic 4", [](DWScore& s) { return s.AddNote(960, "a", 60, false, false, 0, 0, 4, false, 0); }},
      {"rest 0", [](DWScore& s) { return s.AddRest(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new score for each case, so that anything replayed can only come from the refused call.
    DWScore score;
    EXPECT_EQ(c.call(score), 5u);
    EXPECT_TRUE(CallsOf(score).empty());
  }
}

TEST(DWScore, CopyToReplaysEveryKindOfCall) {
  DWScore score;
  EXPECT_EQ(score.AddTempoMark(150.5), 0u);
  EXPECT_EQ(score.AddBeatMark(3, 8), 0u);
  EXPECT_EQ(score.AddKeyMark(1, -3), 0u);
  EXPECT_EQ(score.AddKeyMark(0, 9), 0u);
  // Runs up to the last accepted index, 10 here and 3 for the gradual marks; 11 and 4 are the
  // refused neighbours in the test above.
  for (unsigned long index = 0; index <= 10; ++index) EXPECT_EQ(score.AddSuddenDynamicsMark(index), 0u);
  for (unsigned long index = 0; index <= 3; ++index) EXPECT_EQ(score.AddGradualDynamicsMark(index), 0u);
  EXPECT_EQ(score.AddRest(480), 0u);
  // Together the four notes cover ties 0 to 2, slurs 0 to 2 and syllabics 0 to 3, the whole
  // accepted ranges.
  EXPECT_EQ(score.AddNote(960, "la", 61, true, true, 0, 1, 1, true, 3), 0u);
  EXPECT_EQ(score.AddNote(480, "li", 62, false, false, 1, 0, 2, false, 9), 0u);
  EXPECT_EQ(score.AddNote(240, "", 62, false, false, 2, 2, 3, false, 6), 0u);
  // Pitch 0 is a valid value, unlike length 0.
  EXPECT_EQ(score.AddNote(120, "lo", 0, false, false, 0, 0, 0, false, 0), 0u);

  const Strings expected = {
      "tempo 150.5", "beat 3/8", "key 1 -3", "key 0 9",
      "dynamics 0", "dynamics 1", "dynamics 2", "dynamics 3", "dynamics 4", "dynamics 5",
      "dynamics 6", "dynamics 7", "dynamics 8", "dynamics 9", "dynamics 10",
      "gradual 0", "gradual 1", "gradual 2", "gradual 3",
      "rest 480",
      "note 960 \"la\" 61 tie0 slur1 syl1 accent staccato breath lang3",
      "note 480 \"li\" 62 tie1 slur0 syl2",  // language 9 is unknown
      "note 240 \"\" 62 tie2 slur2 syl3 lang6",
      "note 120 \"lo\" 0 tie0 slur0 syl0",
  };
  // Compares whole lists, so a change in the order of replay fails as well as a missing call.
  EXPECT_EQ(CallsOf(score), expected);

  EXPECT_EQ(score.Clear(), 0u);
  EXPECT_TRUE(CallsOf(score).empty());
}

TEST(DWScore, CopyToStopsWithInvalidInputAtTheFirstRefusedCall) {
  DWScore score;
  score.AddTempoMark(120.0);
  score.AddNote(960, "a", 60, false, false, 0, 0, 0, false, 0);
  score.AddNote(960, "b", 62, false, false, 0, 0, 0, false, 0);
  score.AddRest(960);

  // Positions count from 1, and the refused call is itself recorded: with 3, the sink holds the
  // tempo and both notes, and the rest never arrives.
  for (const std::size_t failing : {1u, 3u}) {
    SCOPED_TRACE(failing);
    RecordingScore sink;
    sink.fail_at = failing;
    EXPECT_EQ(score.CopyTo(sink), 5u);
    EXPECT_EQ(sink.calls.size(), failing);  // nothing after the refused call
  }
}

TEST(ScoreAdapter, MapsTiesAndScalesLengthsToTheSinkResolution) {
  struct Case {
    const char* name;
    bool start;
    bool stop;
    const char* expected;
  };
  const Case cases[] = {
      {"start", true, false, "note 960 \"a\" 60 tie1 slur0 syl0"},
      {"stop", false, true, "note 960 \"a\" 60 tie2 slur0 syl0"},
      {"both", true, true, "note 960 \"a\" 60 tie0 slur0 syl0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwsinger2::ScoreNote note;
    note.SetRest(false);
    note.SetDuration(480);
    note.SetPitch(dwsinger2::ScorePitch(0, 5, 0));
    note.SetLyric("a");
    note.SetTieStart(c.start);
    note.SetTieStop(c.stop);
    RecordingScore sink;
    // The expected length follows as 480 * 960 / 480 = 960.
    dwsinger2::ScoreAdapter adapter(sink, 480);  // half the sink's resolution: lengths double
    adapter.AddNote(note);
    EXPECT_EQ(sink.calls, Strings{c.expected});
  }
}

TEST(DWScore, MusicXMLBytesRoundTrip) {
  DWScore score;
  score.AddTempoMark(100.0);
  score.AddBeatMark(4, 4);
  score.AddKeyMark(0, 0);
  score.AddNote(3840, "la", 60, false, false, 0, 0, 0, false, 0);

  std::vector<unsigned char> bytes;
  ASSERT_EQ(score.SaveToMusicXML(bytes), 0u);
  DWScore loaded;
  ASSERT_EQ(loaded.LoadFromMusicXML(bytes), 0u);
  const Strings calls = CallsOf(loaded);
  // Searches for the note instead of comparing the whole list, so other calls that loading
  // produces do not matter.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "note 3840 \"la\" 60 tie0 slur0 syl0"), calls.end());

  // Empty bytes and an unopenable path go through different overloads but must report the same
  // status.
  EXPECT_EQ(loaded.LoadFromMusicXML(std::vector<unsigned char>{}), 2u);
  EXPECT_EQ(loaded.LoadFromMusicXML("/nonexistent/song.musicxml"), 2u);
}
