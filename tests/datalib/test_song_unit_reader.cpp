/*
 * Feeds small XML song units and lanes to the reader and compares the resulting score, global
 * values and curves. ExtractScore is checked by replaying the score as lines, ReadSongUnit through
 * the getters of DWSingerData, and ExtractParametersFromXml on bare lanes. Unusable notes, marks
 * and values are mostly skipped while the call still returns 0; a missing section or an oversized
 * lane gives 5. A LaneBudget is passed through the lane calls and is used up by the lanes
 * accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datalib/dw_qpx_reader_internal.h"
#include "tests/datalib/datalib_fixtures.h"
#include "tests/datalib/qpx_fixtures.h"

namespace dwsynthesisdata::detail {
namespace {

using dwtest::ParseXml;
using dwtest::Replay;
using dwtest::SongUnit;
using Lines = std::vector<std::string>;

const char* const TEMPO_120 = "<Sound Clock=\"0\" Tempo=\"120.000000\" />";
// In this signature a measure lasts 3840 clocks, the number behind the closing rests expected
// below.
const char* const FOUR_FOUR = "<Time Clock=\"0\" Beats=\"4\" BeatType=\"4\" />";

// The pitch is fixed at step 0 of octave 5, which replays as 5 * 12 + 0 = 60. Clock and duration
// are strings so that cases can pass values near the 64-bit limit as written.
std::string Note(const std::string& clock, const std::string& duration, const std::string& more = "") {
  return "<Note Clock=\"" + clock + "\" Duration=\"" + duration + "\" PitchStep=\"0\" PitchOctave=\"5\" " + more +
         " />";
}

// Marks and notes are merged by clock, and a mark inside a note splits it into tied pieces. The
// first piece is tie1, the last tie2 and those between tie0. The lyric and a slur start go with
// the first piece and a slur stop with the last, while the syllabic value is repeated on the
// pieces.
TEST(ExtractScore, PlacesMarksRestsAndNotesByClock) {
  struct Case {
    const char* name;
    std::string notes;
    std::string tempo;
    std::string beat;
    Lines expected;
  };
  // The closing rest runs to the next bar line and one measure further. A note ending at 1920
  // reaches the bar at 3840 and stops at 7680, giving a rest of 5760; one ending on 3840 gets just
  // 3840. An overlapping note is moved to the end of the previous one and keeps its duration. A
  // signature of 1/8000 gives 3840 / 8000, which is 0 in whole clocks, so no closing rest can be
  // computed. Only the exact word true sets a flag, so TRUE leaves staccato off.
  const Case cases[] = {
      {"gap, note and closing rest to one measure past the current one",
       Note("960", "960", "Lyric=\"la\""), TEMPO_120, FOUR_FOUR,
       {"tempo 120", "beat 4/4", "rest 960", "note 960 \"la\" 60 tie0 slur0 syl0", "rest 5760"}},
      {"notes ending on a bar line close with one measure", Note("0", "3840"), TEMPO_120, FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 3840 \"\" 60 tie0 slur0 syl0", "rest 3840"}},
      {"a tempo mark inside a slur start note splits it",
       Note("0", "1920", "Lyric=\"la\" SlurStart=\"true\""),
       std::string(TEMPO_120) + "<Sound Clock=\"960\" Tempo=\"90\" />", FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 960 \"la\" 60 tie1 slur1 syl0", "tempo 90", "note 960 \"\" 60 tie2 slur0 syl0",
        "rest 5760"}},
      {"a slur stop goes with the last piece only", Note("0", "1920", "SlurStop=\"true\" Syllabic=\"2\""),
       std::string(TEMPO_120) + "<Sound Clock=\"960\" Tempo=\"90\" />", FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 960 \"\" 60 tie1 slur0 syl2", "tempo 90", "note 960 \"\" 60 tie2 slur2 syl2",
        "rest 5760"}},
      {"three marks make four pieces", Note("0", "1920") + "<Key Clock=\"480\" Mode=\"0\" Fifths=\"-3\" />" +
                                           "<Dynamics Clock=\"960\" Value=\"7\" />",
       std::string(TEMPO_120) + "<Sound Clock=\"1440\" Tempo=\"60\" />", FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 480 \"\" 60 tie1 slur0 syl0", "key 0 -3", "note 480 \"\" 60 tie0 slur0 syl0",
        "dynamics 7", "note 480 \"\" 60 tie0 slur0 syl0", "tempo 60", "note 480 \"\" 60 tie2 slur0 syl0", "rest 5760"}},
      {"the first of two tempo marks at one clock wins", Note("0", "3840"),
       std::string(TEMPO_120) + "<Sound Clock=\"0\" Tempo=\"60\" />", FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 3840 \"\" 60 tie0 slur0 syl0", "rest 3840"}},
      {"lyric loses one leading minus and gains its phonemes",
       Note("0", "1920", "Lyric=\"-la\" Phonetic=\"l a\"") + Note("1920", "1920", "Phonetic=\"a\" Lyric=\"\""),
       TEMPO_120, FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 1920 \"la[l a]\" 60 tie0 slur0 syl0", "note 1920 \"[a]\" 60 tie0 slur0 syl0",
        "rest 3840"}},
      {"marks after the notes come with rests", Note("0", "960"), std::string(TEMPO_120) +
                                                                     "<Sound Clock=\"3840\" Tempo=\"60\" />",
       FOUR_FOUR, {"tempo 120", "beat 4/4", "note 960 \"\" 60 tie0 slur0 syl0", "rest 2880", "tempo 60", "rest 3840"}},
      {"flags and pitch", "<Note Clock=\"0\" Duration=\"3840\" PitchStep=\"1\" PitchOctave=\"4\" Accent=\"true\" "
                          "Staccato=\"TRUE\" Breath=\"true\" Syllabic=\"3\" />",
       TEMPO_120, FOUR_FOUR, {"tempo 120", "beat 4/4", "note 3840 \"\" 49 tie0 slur0 syl3 accent breath", "rest 3840"}},
      // Mended: a note that cannot be placed is left out and the walk goes on.
      {"a note with an empty required attribute is skipped",
       "<Note Clock=\"0\" Duration=\"960\" PitchStep=\"\" PitchOctave=\"5\" />" + Note("960", "2880"), TEMPO_120,
       FOUR_FOUR, {"tempo 120", "beat 4/4", "rest 960", "note 2880 \"\" 60 tie0 slur0 syl0", "rest 3840"}},
      {"a note of no length is skipped", Note("0", "0") + Note("0", "3840"), TEMPO_120, FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 3840 \"\" 60 tie0 slur0 syl0", "rest 3840"}},
      {"a note ending past 64 bits is skipped", Note("18446744073709551000", "1000") + Note("0", "3840"), TEMPO_120,
       FOUR_FOUR, {"tempo 120", "beat 4/4", "note 3840 \"\" 60 tie0 slur0 syl0", "rest 3840"}},
      {"an overlapping note starts where the previous ended", Note("0", "1920") + Note("960", "1920"), TEMPO_120,
       FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 1920 \"\" 60 tie0 slur0 syl0", "note 1920 \"\" 60 tie0 slur0 syl0",
        "rest 3840"}},
      {"an overlapping note takes the marks at its new start first",
       Note("0", "1920") + Note("960", "960") + "<Key Clock=\"1920\" Mode=\"1\" Fifths=\"2\" />", TEMPO_120, FOUR_FOUR,
       {"tempo 120", "beat 4/4", "note 1920 \"\" 60 tie0 slur0 syl0", "key 1 2", "note 960 \"\" 60 tie0 slur0 syl0",
        "rest 4800"}},
      // Without a usable measure there is no closing rest.
      {"no time signature", Note("0", "960"), TEMPO_120, "",
       {"tempo 120", "note 960 \"\" 60 tie0 slur0 syl0"}},
      {"beat type 0", Note("0", "960"), TEMPO_120, "<Time Clock=\"0\" Beats=\"4\" BeatType=\"0\" />",
       {"tempo 120", "note 960 \"\" 60 tie0 slur0 syl0"}},
      {"measure of 0", Note("0", "960"), TEMPO_120, "<Time Clock=\"0\" Beats=\"1\" BeatType=\"8000\" />",
       {"tempo 120", "beat 1/8000", "note 960 \"\" 60 tie0 slur0 syl0"}},
      {"measure past 64 bits", Note("0", "960"), TEMPO_120,
       "<Time Clock=\"0\" Beats=\"18446744073709551615\" BeatType=\"1\" />",
       {"tempo 120", "beat 18446744073709551615/1", "note 960 \"\" 60 tie0 slur0 syl0"}},
      {"no usable marks at all", Note("480", "960"), "<Sound Clock=\"0\" />", "<Time Beats=\"4\" BeatType=\"4\" />",
       {"rest 480", "note 960 \"\" 60 tie0 slur0 syl0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unit = ParseXml(SongUnit("g", "", c.notes, "", c.tempo, c.beat));
    dwsinger2::DWScore score;
    // Returns 0 in all these cases, even where notes or marks were left out, so the status alone
    // does not tell whether anything was dropped.
    EXPECT_EQ(ExtractScore(unit.get(), score), 0u);
    EXPECT_EQ(Replay(score), c.expected);
  }
}

// The elements must be present, though they may be empty: the case without a time signature above
// still succeeds. Here each one in turn is renamed rather than removed.
TEST(ExtractScore, RefusesAUnitWithoutTempoBeatOrScore) {
  for (const char* missing : {"Tempo", "Beat", "Score"}) {
    SCOPED_TRACE(missing);
    std::string text = SongUnit("g", "", Note("0", "960"));
    // Opening and closing tags are renamed separately to keep the text well formed. Each
    // replacement removes the match it was found by, so searching again from the same place ends.
    for (std::size_t at = text.find(std::string("<") + missing); at != std::string::npos;
         at = text.find(std::string("<") + missing, at)) {
      text.replace(at + 1, std::string(missing).size(), "Other");
    }
    for (std::size_t at = text.find(std::string("</") + missing); at != std::string::npos;
         at = text.find(std::string("</") + missing, at)) {
      text.replace(at + 2, std::string(missing).size(), "Other");
    }
    const auto unit = ParseXml(text);
    dwsinger2::DWScore score;
    EXPECT_EQ(ExtractScore(unit.get(), score), 5u);
  }
}

// Wraps the attributes and lanes in a unit with one valid note of a full measure, so only they
// vary. The budget is new for each call. The status check does not stop the test, so data may come
// back null and callers assert it before use.
std::unique_ptr<DWSingerData> ReadUnit(const std::string& score_attributes, const std::string& lanes = "") {
  const auto unit = ParseXml(SongUnit("g", score_attributes, Note("0", "3840"), lanes));
  LaneBudget budget;
  std::unique_ptr<DWSingerData> data;
  EXPECT_EQ(ReadSongUnit(unit.get(), budget, data), 0u);
  return data;
}

std::vector<double> Curve(const DWSingerData& data, unsigned long id) {
  std::vector<double> values;
  data.GetParameters(id, values);
  return values;
}

TEST(ReadSongUnit, ReadsTheGlobalValuesOfScore) {
  auto data = ReadUnit("Alpha=\"0.6\" Husky=\"0.25\" PitchShift=\"440.000000\" VibAmp=\"0.8\" VibFrq=\"1.5\" "
                       "Tune=\"0.1\" Emotion0=\"0.2\" Emotion1=\"0.3\" Emotion2=\"0.5\" Emotion4=\"0.9\"",
                       "<Alpha Length=\"3\"><Data>0.95</Data><NoData /></Alpha>");
  ASSERT_TRUE(data);
  // The attribute 0.6 becomes a shift of 1.0, compared with a tolerance because the conversion
  // rounds. The lane value 0.95 plus 1.0 gives 1.95, which is cut to 1.0 further down.
  EXPECT_NEAR(data->GetGlobalAlphaShift(), 1.0, 1e-12);
  EXPECT_EQ(data->GetGlobalHuskyShift(), 0.25);
  // The shift is the logarithm of the ratio to 440, so a PitchShift of 440 gives ln 1 = 0. That is
  // a set value, unlike -2e10.
  EXPECT_EQ(data->GetVocoderLogF0Shift(), 0.0);
  EXPECT_EQ(data->GetGlobalVibratoAmplitudeRatio(), 0.8);
  EXPECT_EQ(data->GetGlobalVibratoFrequencyRatio(), 1.5);
  EXPECT_EQ(data->GetGlobalPitchTune(), 0.1);
  EXPECT_EQ(data->GetGlobalC0Shift(), -2e10);
  std::vector<double> ratios;
  data->GetGlobalInterpolationRatio(ratios);
  // Ratios are read from Emotion0 upward until a number is missing. Emotion3 is absent, so the 0.9
  // of Emotion4 is not taken.
  EXPECT_EQ(ratios, (std::vector<double>{0.2, 0.3, 0.5}));
  // Shifted and clamped; both markers pass unchanged.
  EXPECT_EQ(Curve(*data, 6), (std::vector<double>{1.0, -1e10, -2e10}));
}

// Only the exact word false switches vibrato off, and it then overrides VibAmp with 0.0. PitchTune
// wins over Tune when both are given. A PitchShift of 880 gives ln(880 / 440) = ln 2, while zero
// or a negative reference leaves the shift unset.
TEST(ReadSongUnit, LeavesAbsentOrUnusableGlobalsUnset) {
  struct Case {
    const char* name;
    std::string attributes;
    double vibrato_amplitude;
    double vocoder_shift;
    double pitch_tune;
  };
  const Case cases[] = {
      {"nothing given", "", -2e10, -2e10, -2e10},
      {"vibrato false beats VibAmp", "Vibrato=\"false\" VibAmp=\"0.8\"", 0.0, -2e10, -2e10},
      {"other vibrato words read VibAmp", "Vibrato=\"FALSE\" VibAmp=\"0.8\"", 0.8, -2e10, -2e10},
      {"PitchTune before Tune", "PitchTune=\"0.3\" Tune=\"0.1\"", -2e10, -2e10, 0.3},
      {"an octave up", "PitchShift=\"880\"", -2e10, std::log(2.0), -2e10},
      // Mended: a reference of 0 Hz or less has no logarithm.
      {"zero pitch reference", "PitchShift=\"0\"", -2e10, -2e10, -2e10},
      {"negative pitch reference", "PitchShift=\"-440\"", -2e10, -2e10, -2e10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = ReadUnit(c.attributes, "<Alpha Length=\"1\"><Data>0.95</Data></Alpha>");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetGlobalVibratoAmplitudeRatio(), c.vibrato_amplitude);
    EXPECT_NEAR(data->GetVocoderLogF0Shift(), c.vocoder_shift, 1e-12);
    EXPECT_EQ(data->GetGlobalPitchTune(), c.pitch_tune);
    EXPECT_EQ(data->GetGlobalAlphaShift(), -2e10);
    // Filled beforehand so that an empty result shows the getter cleared it.
    std::vector<double> ratios{1.0};
    data->GetGlobalInterpolationRatio(ratios);
    EXPECT_TRUE(ratios.empty());
    // Without an Alpha attribute the lane is taken as it stands.
    EXPECT_EQ(Curve(*data, 6), std::vector<double>{0.95});
  }
}

// Fixes which lane name fills which curve id. A lane with a Length but no runs yields that many
// unset entries, as with Husky, whereas a lane that is absent leaves its curve empty, as with
// Alpha.
TEST(ReadSongUnit, ReadsEachLaneIntoItsCurve) {
  auto data = ReadUnit("", "<Timing Length=\"2\"><Data>0.1</Data><Data>0.2</Data></Timing>"
                           "<LogF0 Length=\"1\"><Data>5.5</Data></LogF0><C0 Length=\"1\"><Data>-1</Data></C0>"
                           "<VibAmp Length=\"1\"><Data>0.7</Data></VibAmp><VibFrq Length=\"1\"><NoData /></VibFrq>"
                           "<Husky Length=\"2\" />");
  ASSERT_TRUE(data);
  EXPECT_EQ(Curve(*data, 1), (std::vector<double>{0.1, 0.2}));
  EXPECT_EQ(Curve(*data, 8), std::vector<double>{5.5});
  EXPECT_EQ(Curve(*data, 7), std::vector<double>{-1.0});
  EXPECT_EQ(Curve(*data, 9), std::vector<double>{0.7});
  EXPECT_EQ(Curve(*data, 10), std::vector<double>{-1e10});
  EXPECT_EQ(Curve(*data, 12), (std::vector<double>{-2e10, -2e10}));
  EXPECT_TRUE(Curve(*data, 6).empty());
}

// A lane starts with all entries unset, and each run writes from its Index or, without one, from
// where the previous run ended. In the overwrite case three 1s are laid down, then index 1 becomes
// the marker and index 0 becomes 4, giving {4, N, 1}. A Data without text neither writes nor
// advances, even with Repeat 5. After a run at or past the end, a following run without Index
// writes nothing either.
TEST(ExtractParametersFromXml, AppliesRunsInOrder) {
  const double U = -2e10;
  const double N = -1e10;
  struct Case {
    const char* name;
    std::string lane;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"written example",
       "<L Length=\"6\"><Data Repeat=\"2\">0.5000000000000000</Data><Data Index=\"3\">0.5000000000000000</Data>"
       "<NoData Repeat=\"2\" /></L>",
       {0.5, 0.5, U, 0.5, N, N}},
      {"a run is cut at the end", "<L Length=\"12\"><Data Index=\"10\" Repeat=\"5\">1</Data></L>",
       {U, U, U, U, U, U, U, U, U, U, 1, 1}},
      {"a repeat of 2^64-1 fills to the end without wrapping",
       "<L Length=\"4\"><Data Index=\"1\" Repeat=\"18446744073709551615\">2</Data><Data>3</Data></L>",
       {U, 2, 2, 2}},
      {"a textless Data keeps its place", "<L Length=\"3\"><Data>1</Data><Data Repeat=\"5\"></Data><Data>2</Data></L>",
       {1, 2, U}},
      {"later runs overwrite", "<L Length=\"3\"><Data Repeat=\"3\">1</Data><NoData Index=\"1\" /><Data Index=\"0\">4</Data></L>",
       {4, N, 1}},
      {"repeat 0 and runs past the end write nothing",
       "<L Length=\"2\"><Data Repeat=\"0\">1</Data><Data Index=\"2\">9</Data><Other>7</Other><Data>5</Data></L>",
       {U, U}},
      {"no length", "<L><Data>1</Data></L>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lane = ParseXml(c.lane);
    LaneBudget budget;
    // The old content must disappear in each case, including the lane without a Length, which
    // gives an empty curve.
    std::vector<double> values{42.0};
    EXPECT_EQ(ExtractParametersFromXml(lane.get(), values, budget), 0u);
    EXPECT_EQ(values, c.expected);
  }
}

// A lane can be refused for its own length or because the load has too few entries left. Both
// lengths tried first exceed the single-lane limit and must leave the budget untouched.
TEST(ExtractParametersFromXml, RefusesLanesBeyondTheLengthLimitOrTheLoadBudget) {
  LaneBudget budget;
  std::vector<double> values;
  EXPECT_EQ(ExtractParametersFromXml(ParseXml("<L Length=\"1000000000000\" />").get(), values, budget), 5u);
  EXPECT_EQ(ExtractParametersFromXml(ParseXml("<L Length=\"4194305\" />").get(), values, budget), 5u);
  EXPECT_EQ(budget.remaining, MAX_LANE_ENTRIES_PER_LOAD);
  // With 10 entries left, a lane of 8 is accepted and leaves 2. The next one asks for 3 and is
  // refused without taking the remaining 2.
  budget.remaining = 10;
  EXPECT_EQ(ExtractParametersFromXml(ParseXml("<L Length=\"8\" />").get(), values, budget), 0u);
  EXPECT_EQ(values.size(), 8u);
  EXPECT_EQ(ExtractParametersFromXml(ParseXml("<L Length=\"3\" />").get(), values, budget), 5u);
  EXPECT_EQ(budget.remaining, 2u);
}

}  // namespace
}  // namespace dwsynthesisdata::detail
