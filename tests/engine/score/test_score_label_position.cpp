/*
 * Checks the arithmetic behind the score labels: a position carries a note count, seconds, points
 * and ticks, and a measure or note group sums such positions. The expected numbers follow from
 * ticks and tempo, with 960 ticks to a quarter note and 40 ticks to a point. The objects are
 * locals of each test, so no state passes between tests.
 */
#include "engine/score/dw_score_label_position.h"

#include <gtest/gtest.h>

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_label_measure.h"
#include "engine/score/dw_score_note_group.h"
#include "tests/engine/score/printed.h"

namespace dwsinger2 {
namespace {

TEST(ScoreLabelPositionTest, QuarterNoteCountsSecondsPointsAndTicks) {
  const ScoreLabelPosition at120(960, 120.0);
  EXPECT_EQ(at120.GetCount(), 1u);
  EXPECT_DOUBLE_EQ(at120.GetTime(), 0.5);
  EXPECT_EQ(at120.GetPoint(), 24u);
  EXPECT_EQ(at120.GetDuration(), 960u);
  EXPECT_EQ(Printed(at120), "count_:1, time_:0.5, point_:24, duration_:960");
  EXPECT_DOUBLE_EQ(ScoreLabelPosition(960, 100.0).GetTime(), 0.6);
  EXPECT_EQ(Printed(ScoreLabelPosition()), "count_:0, time_:0, point_:0, duration_:0");
}

TEST(ScoreLabelPositionTest, PointsOfPiecesAreTruncatedOnlyWhenRead) {
  ScoreLabelPosition position;
  // Each 20-tick piece is half a point, so the sum holds 1.5 and reads 1. Truncating before adding
  // would give 0, as the lone piece below does.
  for (int i = 0; i < 3; ++i) position.Add(20, 120.0);
  EXPECT_EQ(position.GetCount(), 3u);
  EXPECT_EQ(position.GetDuration(), 60u);
  EXPECT_EQ(position.GetPoint(), 1u);
  EXPECT_EQ(ScoreLabelPosition(20, 120.0).GetPoint(), 0u);
}

TEST(ScoreLabelPositionTest, ArithmeticActsOnAllFieldsAndMarksNegativeResults) {
  const ScoreLabelPosition half(1920, 120.0);
  const ScoreLabelPosition quarter(960, 60.0);
  const ScoreLabelPosition sum = half + quarter;
  EXPECT_EQ(sum.GetCount(), 2u);
  EXPECT_DOUBLE_EQ(sum.GetTime(), 2.0);
  EXPECT_EQ(sum.GetPoint(), 72u);
  EXPECT_EQ(sum.GetDuration(), 2880u);
  EXPECT_EQ(Printed(sum - quarter), Printed(half));

  ScoreLabelPosition in_place = half;
  // One minus two notes and 48 minus 72 points fall below zero, which the sign queries report;
  // time reads 1.0 - 2.0 = -1.0 directly.
  in_place -= sum;
  EXPECT_TRUE(in_place.IsCountNegative());
  EXPECT_TRUE(in_place.IsPointNegative());
  EXPECT_DOUBLE_EQ(in_place.GetTime(), -1.0);
  EXPECT_FALSE(half.IsCountNegative());

  ScoreLabelPosition self = half;
  self = self;
  EXPECT_EQ(Printed(self), Printed(half));
}

TEST(ScoreLabelMeasureTest, DurationFollowsTheTimeSignature) {
  // A whole note is 3840 ticks, so 5/16 lasts 3840 * 5 / 16 = 1200.
  EXPECT_EQ(ScoreLabelMeasure(ScoreBeat(4, 4)).GetDuration(), 3840u);
  EXPECT_EQ(ScoreLabelMeasure(ScoreBeat(6, 8)).GetDuration(), 2880u);
  EXPECT_EQ(ScoreLabelMeasure(ScoreBeat(5, 16)).GetDuration(), 1200u);
}

TEST(ScoreLabelMeasureTest, AddingPositionsMovesOnlyTheMaximumsCount) {
  ScoreLabelMeasure measure(ScoreBeat(3, 4));
  ScoreLabelPosition reach(2880, 120.0);
  // The count of 7 is not taken over. The two additions below raise the maximum's count to 2 and
  // leave its 1.5 seconds and 72 points alone.
  reach.SetCount(7);
  measure.SetMaxPosition(reach);
  EXPECT_EQ(measure.GetMaxPosition().GetCount(), 0u);

  measure.AddPosition(ScoreLabelPosition(960, 120.0));
  measure.AddPosition(ScoreLabelPosition(480, 120.0));
  EXPECT_EQ(measure.GetPosition().GetCount(), 2u);
  EXPECT_EQ(measure.GetPosition().GetDuration(), 1440u);
  EXPECT_EQ(measure.GetMaxPosition().GetCount(), 2u);
  EXPECT_DOUBLE_EQ(measure.GetMaxPosition().GetTime(), 1.5);
  EXPECT_EQ(measure.GetMaxPosition().GetPoint(), 72u);

  measure.SetIndex(5);
  EXPECT_EQ(measure.GetIndex(), 5u);
}

TEST(ScoreNoteGroupTest, SumsLengthsAndSyllables) {
  ScoreNoteGroup group;
  group.AddPosition(ScoreLabelPosition(960, 120.0));
  // The returned reference is the group's own running total, not a copy.
  const ScoreLabelPosition& total = group.AddPosition(ScoreLabelPosition(960, 60.0));
  EXPECT_EQ(&total, &group.GetPosition());
  EXPECT_EQ(total.GetCount(), 2u);
  EXPECT_DOUBLE_EQ(total.GetTime(), 1.5);
  group.AddSyllableNum(2);
  group.AddSyllableNum(1);
  EXPECT_EQ(group.GetSyllableNum(), 3u);
}

}  // namespace
}  // namespace dwsinger2
