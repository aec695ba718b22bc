/*
 * Tests the lane geometry without a lane, from a hand-filled view to traced runs and the fill path
 * built from them. The view maps 1000 ticks to 100 px, so one coarse tick of 10 ticks is one
 * pixel, and a value v lies at y = 150 - (v + 5) * 10. TraceCurveRuns cuts a list of values into
 * point runs, and FillPathOfRuns closes those runs down to a given bottom.
 */
#include <limits>

#include <gtest/gtest.h>

#include "app/lanes/curve_lane_geometry.h"

namespace {

CurveLaneView View() {
  CurveLaneView view;
  view.width = 100;
  view.height = 150;
  view.start = 0;
  view.end = 1000;
  view.base = -5.0;
  view.interval_y = 10.0;
  return view;
}

TEST(CurveLaneGeometry, MapsTicksAndValuesWithoutClamping) {
  const CurveLaneView view = View();
  EXPECT_DOUBLE_EQ(view.TickAt(-30.0), -300.0);
  EXPECT_EQ(view.CoarseTickAt(-0.55), 0);  // -5.5 ticks truncate to -5, which is coarse tick 0
  EXPECT_EQ(view.CoarseTickAt(12.34), 12);
  EXPECT_DOUBLE_EQ(view.XOfCoarseTick(25), 25.0);
  EXPECT_DOUBLE_EQ(view.YOfValue(1.0), 90.0);
  EXPECT_DOUBLE_EQ(view.ValueAtY(-10.0), 11.0);
}

TEST(CurveLaneGeometry, ViewWithoutExtentIsInvalid) {
  struct Case {
    const char* name;
    double width, height;
    int start, end;
    double interval;
  };
  const Case cases[] = {
      {"zero width", 0, 150, 0, 1000, 10},
      {"negative width", -4, 150, 0, 1000, 10},
      {"empty display range", 100, 150, 0, 0, 10},
      {"reversed display range", 100, 150, 500, 400, 10},
      {"no height", 100, 0, 0, 1000, 10},
      {"flat value window", 100, 150, 0, 1000, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveLaneView view = View();
    view.width = c.width;
    view.height = c.height;
    view.start = c.start;
    view.end = c.end;
    view.interval_y = c.interval;
    EXPECT_FALSE(view.IsValid());
    // Real values are passed, so an empty result can only come from the invalid view.
    EXPECT_TRUE(TraceCurveRuns(view, 0, {1.0, 1.0}).empty());
  }
  EXPECT_TRUE(View().IsValid());
}

TEST(CurveLaneGeometry, RunsBreakAtMarkersAndSinglePointsGetTwoPixels) {
  // The first value belongs to coarse tick 10, so index i lies at x = 10 + i. Markers still take
  // up an index: the last value, index 6, is at x 16. A lone point gets a second one 2 px to the
  // right, as a single point would draw nothing.
  const std::vector<double> values = {1.0, DW_DONT_OVERWRITE, 2.0, 3.0, DW_NO_VALUE, DONT_DATA_FILLED, 0.0};
  const auto runs = TraceCurveRuns(View(), 10, values);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (std::vector<juce::Point<float>>{{10.0f, 90.0f}, {12.0f, 90.0f}}));
  EXPECT_EQ(runs[1], (std::vector<juce::Point<float>>{{12.0f, 80.0f}, {13.0f, 70.0f}}));
  EXPECT_EQ(runs[2], (std::vector<juce::Point<float>>{{16.0f, 100.0f}, {18.0f, 100.0f}}));
}

TEST(CurveLaneGeometry, RunsStopAtTheRightEdge) {
  // Four values would reach x 101. Those at 98 and 99 are kept, and 100 equals the width and ends
  // the trace.
  const auto runs = TraceCurveRuns(View(), 98, {1.0, 1.0, 1.0, 1.0});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 2u);
  EXPECT_FLOAT_EQ(runs[0].back().x, 99.0f);
}

TEST(CurveLaneGeometry, FillClosesEachRunAtTheBottom) {
  const auto runs = TraceCurveRuns(View(), 10, {1.0, 1.0, DW_NO_VALUE, 2.0});
  // The first run spans x 10 to 11 at y 90. Index 3 stands alone at x 13 and y 80, widened to x
  // 15.
  const juce::Path fill = FillPathOfRuns(runs, 150.0f);
  EXPECT_TRUE(fill.contains(10.5f, 120.0f));
  EXPECT_FALSE(fill.contains(10.5f, 85.0f));
  EXPECT_FALSE(fill.contains(12.0f, 120.0f));  // between the runs
  EXPECT_TRUE(fill.contains(13.5f, 100.0f));   // under the lone point's 2 px
}

}  // namespace
