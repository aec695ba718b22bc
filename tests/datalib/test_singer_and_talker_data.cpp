/*
 * Checks the in-memory records behind a track: which curve ids they accept, what a fresh record
 * reports, and that copying replaces everything. Describe and Replay turn a record and its score
 * into lines of text, so two records can be compared as a whole. A global that was never set reads
 * as -2e10 and a curve that was never set reads as empty. Setters and getters return 0 on success
 * and 5 for an id they do not know.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "datalib/dw_singer_data.h"
#include "datalib/dw_synthesis_data_manager_internal.h"
#include "datalib/dw_talker_data.h"
#include "tests/datalib/datalib_fixtures.h"

namespace dwsynthesisdata {
namespace {

using dwtest::Describe;
using dwtest::Replay;

TEST(DWSingerData, StartsWithEveryGlobalUnsetAndEmptyCurves) {
  DWSingerData data;
  const double globals[] = {data.GetGlobalAlphaShift(),       data.GetGlobalC0Shift(),
                            data.GetGlobalLogF0Shift(),       data.GetGlobalVibratoAmplitudeRatio(),
                            data.GetGlobalVibratoFrequencyRatio(), data.GetGlobalHuskyShift(),
                            data.GetGlobalPitchTune(),        data.GetVocoderLogF0Shift()};
  for (double value : globals) EXPECT_EQ(value, -2e10);
  EXPECT_EQ(data.GetGlobalTuneShift(), -2e10);
  // Starts non-empty so that the first getter has to clear it; an untouched vector would fail the
  // check.
  std::vector<double> values{9.0};
  for (unsigned long id : {0ul, 1ul, 5ul, 10ul, 12ul}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(data.GetParameters(id, values), 0u);
    EXPECT_TRUE(values.empty());
  }
  EXPECT_EQ(data.GetGlobalInterpolationRatio(values), 0u);
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(Replay(data.GetScore()).empty());
}

// Ids 11 and 13 are refused by both records, and 4, 5, 9 and 10 by the talker alone. A refused
// read must leave the output as it was, hence the -1.0 placed in it beforehand. Unsetting an
// accepted id leaves the curve readable but empty.
TEST(SynthesisRecords, AcceptCurvesOnlyForTheirOwnIds) {
  DWSingerData singer;
  DWTalkerData talker;
  const std::set<unsigned long> singer_ids{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
  const std::set<unsigned long> talker_ids{0, 1, 2, 3, 6, 7, 8, 12};
  for (unsigned long id = 0; id <= 13; ++id) {
    SCOPED_TRACE(id);
    const std::vector<double> curve{static_cast<double>(id), 0.5};
    const unsigned long singer_expected = singer_ids.count(id) ? 0 : 5;
    const unsigned long talker_expected = talker_ids.count(id) ? 0 : 5;
    std::vector<double> out{-1.0};
    EXPECT_EQ(singer.SetParameters(id, curve), singer_expected);
    EXPECT_EQ(singer.GetParameters(id, out), singer_expected);
    EXPECT_EQ(out, singer_expected == 0 ? curve : std::vector<double>{-1.0});
    EXPECT_EQ(singer.UnsetParameters(id), singer_expected);

    out = {-1.0};
    EXPECT_EQ(talker.SetParameters(id, curve), talker_expected);
    EXPECT_EQ(talker.GetParameters(id, out), talker_expected);
    EXPECT_EQ(out, talker_expected == 0 ? curve : std::vector<double>{-1.0});
    EXPECT_EQ(talker.UnsetParameters(id), talker_expected);
    if (talker_expected == 0) {
      EXPECT_EQ(talker.GetParameters(id, out), 0u);
      EXPECT_TRUE(out.empty());
    }
    if (singer_expected == 0) {
      EXPECT_EQ(singer.GetParameters(id, out), 0u);
      EXPECT_TRUE(out.empty());
    }
  }
  const std::vector<double> per_phoneme{1.0, 2.0};
  std::vector<double> out;
  // These curves have their own numbering, in which 0 to 2 are valid, separate from the ids above.
  for (unsigned long kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(talker.SetDifferenceParameters(kind, per_phoneme), 0u);
    EXPECT_EQ(talker.GetDifferenceParameters(kind, out), 0u);
    EXPECT_EQ(out, per_phoneme);
  }
  EXPECT_EQ(talker.SetDifferenceParameters(3, per_phoneme), 5u);
  EXPECT_EQ(talker.GetDifferenceParameters(3, out), 5u);
}

// Both names reach the same stored value, so it is written through each and read through the
// other.
TEST(DWSingerData, TuneShiftAndPitchTuneAreOneValue) {
  DWSingerData data;
  data.SetGlobalTuneShift(0.25);
  EXPECT_EQ(data.GetGlobalPitchTune(), 0.25);
  data.SetGlobalPitchTune(-0.5);
  EXPECT_EQ(data.GetGlobalTuneShift(), -0.5);
}

TEST(DWTalkerData, KeepsTextMarkupListsAndGlobals) {
  DWTalkerData data;
  EXPECT_EQ(data.GetGlobalSpeedRatio(), -2e10);
  EXPECT_EQ(data.GetGlobalLogF0Scale(), -2e10);
  EXPECT_EQ(data.GetSamplingFrequency(), 0u);
  data.SetText("hello");
  // The two markup texts differ so that storing both in one place would be noticed.
  data.SetDwml("<word>a</word>");
  data.SetInitialDwml("<word>b</word>");
  data.SetPhonemes({"sil", "a", "sil"});
  data.SetEmotionNames({"NORMAL"});
  data.SetGlobalSpeedRatio(1.5);
  data.SetSamplingFrequency(48000);
  std::vector<std::string> phonemes;
  data.GetPhonemes(phonemes);
  std::vector<std::string> names;
  data.GetEmotionNames(names);
  EXPECT_EQ(data.GetText(), "hello");
  EXPECT_EQ(data.GetDwml(), "<word>a</word>");
  EXPECT_EQ(data.GetInitialDwml(), "<word>b</word>");
  EXPECT_EQ(phonemes, (std::vector<std::string>{"sil", "a", "sil"}));
  EXPECT_EQ(names, std::vector<std::string>{"NORMAL"});
  EXPECT_EQ(data.GetGlobalSpeedRatio(), 1.5);
  EXPECT_EQ(data.GetSamplingFrequency(), 48000u);
}

// Gives each global a different offset from base, so mixed-up fields show, and a different base
// changes all of them. The base must not be negative, because it is converted to an unsigned
// pitch: 5.0 gives 65.
void FillSong(DWSingerData& data, double base) {
  dwsinger2::DWScore score;
  score.AddTempoMark(100.0 + base);
  score.AddBeatMark(3, 4);
  score.AddRest(480);
  score.AddNote(960, "la", 60 + static_cast<unsigned long>(base), false, true, 0, 0, 0, false, 0);
  data.SetScore(score);
  data.SetGlobalAlphaShift(base + 0.1);
  data.SetGlobalC0Shift(base + 0.2);
  data.SetGlobalLogF0Shift(base + 0.3);
  data.SetGlobalVibratoAmplitudeRatio(base + 0.4);
  data.SetGlobalVibratoFrequencyRatio(base + 0.5);
  data.SetGlobalHuskyShift(base + 0.6);
  data.SetGlobalPitchTune(base + 0.7);
  data.SetVocoderLogF0Shift(base + 0.8);
  data.SetGlobalInterpolationRatio({base, 1.0 - base});
  data.SetParameters(6, {base, -2e10});
  data.SetParameters(12, {base});
}

// The two records differ in which curves they hold. The source has 1 but not 12, while the target
// has 9 and 12, and neither of those may remain after the copy. Merging instead of replacing would
// fail here.
TEST(DWSingerData, CopyToOverwritesEverythingTheTargetHeld) {
  DWSingerData source;
  FillSong(source, 0.0);
  source.UnsetParameters(12);
  source.SetParameters(1, {0.1, 0.2});
  DWSingerData target;
  FillSong(target, 5.0);
  target.SetParameters(9, {7.0});

  EXPECT_EQ(source.CopyTo(target), 0u);
  EXPECT_EQ(Describe(target), Describe(source));
  // Guards against an empty success: two records that had both lost their scores would compare
  // equal as well.
  EXPECT_NE(Replay(source.GetScore()), std::vector<std::string>{});
}

// Source and target are the same object here, so a copy that cleared its target before reading the
// source would lose the song.
TEST(DWSingerData, CopiesOntoItselfChangeNothing) {
  DWSingerData data;
  FillSong(data, 1.0);
  const std::vector<std::string> before = Describe(data);

  EXPECT_EQ(data.SetScore(data.GetScore()), 0u);
  EXPECT_EQ(data.CopyTo(data), 0u);
  std::vector<double> ratios;
  data.GetGlobalInterpolationRatio(ratios);
  data.SetGlobalInterpolationRatio(ratios);
  EXPECT_EQ(Describe(data), before);
}

// The format is lowercase hexadecimal in groups of 8, 4, 4, 4 and 12, with hyphens at 8, 13, 18
// and 23. The length is asserted first because the loop indexes by position. The set drops
// duplicates, so its final size proves the ids distinct.
TEST(TrackData, DefaultTracksHaveDistinctWellFormedIds) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    const DWSynthesisDataManagerImpl::_TrackData track;
    const std::string& id = track.id;
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t position = 0; position < id.size(); ++position) {
      if (position == 8 || position == 13 || position == 18 || position == 23) {
        ASSERT_EQ(id[position], '-') << id;
      } else {
        ASSERT_TRUE((id[position] >= '0' && id[position] <= '9') || (id[position] >= 'a' && id[position] <= 'f'))
            << id;
      }
    }
    EXPECT_EQ(track.language, "Japanese");
    EXPECT_EQ(track.type, 0u);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
}  // namespace dwsynthesisdata
