/*
 * Checks how a lane turns mouse positions into ticks and values, and what it then shows for them:
 * hit test, tooltip text, edit mode and cursor. Most expectations follow from one scale, a 100 by
 * 150 px lane over 1000 ticks, which gives 10 ticks per pixel across and, for C0, 10 px per unit
 * upward from -5. Tests change the shared view, tool and quantization fields directly, and the
 * lane picks them up at its next call. Tables of cases cover the boundaries, with a trace naming
 * the row that fails.
 */
#include <cmath>

#include "tests/app/lanes/curve_lane_fixture.h"

namespace {

using Mode = AcousticFeaturePanel::Mode;

TEST_F(CurveLaneFixture, PositionsClampToTheLaneWhileDrawingReadsUnclamped) {
  auto lane = MakeLane(c0_setting);
  control_.quantization_.ticks = 0;
  // Both coordinates are outside the lane. They are pulled to its top left corner, which is tick 0
  // and value 150 / 10 - 5 = 10.
  const juce::Point<double> clamped = lane->GetScoreBasedPosition({-30.0f, -10.0f}, false);
  EXPECT_DOUBLE_EQ(clamped.x, 0.0);
  EXPECT_DOUBLE_EQ(clamped.y, 10.0);
  EXPECT_DOUBLE_EQ(lane->GetScoreBasedPosition({50.0f, 200.0f}, false).y, -5.0);
  const CurveLaneView view = lane->GetView();
  // The view itself does not clamp: -30 px is -300 ticks, and 10 px above the top is one unit more
  // than 10.
  EXPECT_DOUBLE_EQ(view.TickAt(-30.0), -300.0);
  EXPECT_DOUBLE_EQ(view.ValueAtY(-10.0), 11.0);

  struct Case {
    const char* name;
    int grid;
    float x;
    double tick;
  };
  // With a grid of 960, 48 px is tick 480, exactly half a step, and goes up, while 47.9 px is tick
  // 479 and goes down. With no grid, 4.875 px is tick 48.75 and becomes 49.
  const Case cases[] = {
      {"480 snaps to 960", 960, 48.0f, 960.0},
      {"below half a step snaps down", 960, 47.9f, 0.0},
      {"no grid rounds to whole ticks", 0, 4.875f, 49.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control_.quantization_.ticks = c.grid;
    EXPECT_DOUBLE_EQ(lane->GetScoreBasedPosition({c.x, 0.0f}, true).x, c.tick);
  }
}

TEST_F(CurveLaneFixture, FixedScaleSpansTheRowWhileFollowingScaleTakesTheVerticalView) {
  auto c0 = MakeLane(c0_setting);
  auto pitch = MakeLane(lf0_setting);
  // The vertical view is a fraction of the value range around its middle, growing downward. From
  // -0.25 to 0.25 it shows half the range in 150 px, and its bottom is min + (0.5 - 0.25) * range.
  // C0 ignores it and keeps its fixed scale.
  main_.vertical_view_lo_ = -0.25;
  main_.vertical_view_hi_ = 0.25;
  EXPECT_DOUBLE_EQ(c0->GetIntervalY(), 10.0);
  EXPECT_DOUBLE_EQ(c0->GetView().base, -5.0);
  const double range = lf0_setting.max_value - lf0_setting.min_value;
  EXPECT_DOUBLE_EQ(pitch->GetIntervalY(), 150.0 / (range * 0.5));
  EXPECT_DOUBLE_EQ(pitch->GetView().base, lf0_setting.min_value + 0.25 * range);
  // The top edge shows min + (0.5 - lo) * range.
  EXPECT_NEAR(pitch->GetScoreBasedPosition({0.0f, 0.0f}, false).y, lf0_setting.min_value + 0.75 * range, 1e-9);
}

TEST_F(CurveLaneFixture, HitTestFindsTheDrawnValueWithinTwentyPixels) {
  auto lane = MakeLane(c0_setting);
  double generated = 0.0;
  double edited = 0.0;
  EXPECT_FALSE(lane->IsMouseOverOnValue({50.0f, 90.0f}, generated, edited)) << "nothing fetched yet";
  FetchAll(*lane);
  struct Case {
    const char* name;
    float x, y;
    bool hit;
  };
  // The distance is measured to the value that is in force. At x 15 the user's 2.0 is at y 80, so
  // y 105 misses by 25 px although the generated 1.0 at y 90 is only 15 px away.
  const Case cases[] = {
      {"on the generated curve", 50.0f, 90.0f, true},
      {"19 px below", 50.0f, 109.0f, true},
      {"21 px below", 50.0f, 111.0f, false},
      {"on the user's value", 15.0f, 80.0f, true},
      {"on the generated value under a user value", 15.0f, 105.0f, false},
      {"left of the song", -20.0f, 90.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lane->IsMouseOverOnValue({c.x, c.y}, generated, edited), c.hit);
  }
  ASSERT_TRUE(lane->IsMouseOverOnValue({15.0f, 80.0f}, generated, edited));
  EXPECT_DOUBLE_EQ(generated, 1.0);
  EXPECT_DOUBLE_EQ(edited, 2.0);

  auto pitch = MakeLane(lf0_setting);
  FetchAll(*pitch);
  // Equal bounds leave a window of no height, for which no pixel can be turned into a value, so
  // the hit test must answer false.
  main_.vertical_view_lo_ = main_.vertical_view_hi_ = 0.1;
  EXPECT_FALSE(pitch->IsMouseOverOnValue({50.0f, 70.0f}, generated, edited)) << "an empty value window";
}

TEST_F(CurveLaneFixture, TextsFollowTheDisplayModeAndWhichValuesAreReal) {
  auto c0 = MakeLane(c0_setting);
  // The C0 value is a natural logarithm of amplitude, shown as 20 * 1.0 / ln 10 = 8.69 dB.
  EXPECT_EQ(c0->ConvertToTooltipText(1.0), "8.69dB");
  auto pitch = MakeLane(lf0_setting, [] { return 0.0; });
  EXPECT_EQ(pitch->ConvertToTooltipText(std::log(440.0)), "440.00Hz");

  AcousticFeaturePanelSetting decibels = alpha_setting;
  decibels.unit = "dB";
  auto lane = MakeLane(decibels);
  auto bare = MakeLane(alpha_setting);
  struct Case {
    int mode;
    double generated, edited;
    const char* text;
    const char* bare;
  };
  // Mode 1 shows the edited value, mode 2 the difference in brackets before it, mode 3 the
  // difference alone and mode 0 nothing. If one value is a marker, the other stands in for it.
  // With only a generated value, mode 3 gives "+0.00", whereas two equal real values give "0.00"
  // without a sign.
  const Case cases[] = {
      {1, 1.70, 3.20, "3.20dB", "3.20"},
      {2, 1.70, 3.20, "(+1.50)3.20dB", "(+1.50)3.20"},
      {3, 1.70, 3.20, "+1.50dB", "+1.50"},
      {2, 3.20, 1.70, "(-1.50)1.70dB", "(-1.50)1.70"},
      {3, 3.20, 1.70, "-1.50dB", "-1.50"},
      {2, 3.20, 3.20, "(0.00)3.20dB", "(0.00)3.20"},
      {3, 3.20, 3.20, "0.00dB", "0.00"},
      {1, 3.20, DW_DONT_OVERWRITE, "3.20dB", "3.20"},
      {2, 3.20, DW_NO_VALUE, "3.20dB", "3.20"},
      {3, 3.20, DW_DONT_OVERWRITE, "+0.00dB", "+0.00"},
      {3, DONT_DATA_FILLED, 1.25, "1.25dB", "1.25"},
      {1, DW_NO_VALUE, DW_DONT_OVERWRITE, "", ""},
      {0, 1.70, 3.20, "", ""},
      {0, 1.70, DW_NO_VALUE, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(juce::String(c.mode) + " " + juce::String(c.generated) + " " + juce::String(c.edited));
    Config::GetInstance().SetDisplayModeOfNumericalValues(c.mode);
    // The look and feel change is sent after each new mode and before the texts are read, so that
    // both lanes work with the mode of this row.
    lane->sendLookAndFeelChange();
    bare->sendLookAndFeelChange();
    EXPECT_EQ(lane->ConvertToTooltipText(c.generated, c.edited), c.text);
    EXPECT_EQ(bare->ConvertToTooltipText(c.generated, c.edited), c.bare);
  }
}

TEST_F(CurveLaneFixture, ToolsSwapRolesUnderCommand) {
  struct Case {
    int tool;
    Mode plain, command;
  };
  // Command turns the selecting tools into the pen, the pen and the line into the eraser, and the
  // eraser into selection. Tool 5 acts as tool 0, and tool 6 has no mode either way.
  const Case cases[] = {
      {0, Mode::kSelection, Mode::kPen}, {1, Mode::kBulkSelection, Mode::kPen}, {2, Mode::kPen, Mode::kEraser},
      {3, Mode::kLine, Mode::kEraser},   {4, Mode::kEraser, Mode::kSelection},  {5, Mode::kSelection, Mode::kPen},
      {6, Mode::kNone, Mode::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(AcousticFeaturePanel::EffectiveMode(c.tool, false), c.plain);
    EXPECT_EQ(AcousticFeaturePanel::EffectiveMode(c.tool, true), c.command);
  }
}

TEST_F(CurveLaneFixture, CursorFollowsTheToolAndTheCommandKey) {
  auto lane = MakeLane(c0_setting);
  const juce::MouseCursor normal(juce::MouseCursor::NormalCursor);
  struct Case {
    int tool;
    bool command;
    juce::MouseCursor expected;
  };
  // Nothing has been fetched yet, so the cursor depends on the tool and the command key alone,
  // with no value under the mouse.
  const Case cases[] = {
      {2, false, lane->pen_cursor_},
      {2, true, lane->erasor_cursor_},
      {3, false, juce::MouseCursor(juce::MouseCursor::CrosshairCursor)},
      {4, true, normal},
      {0, false, normal},
      {0, true, lane->pen_cursor_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(juce::String(c.tool) + (c.command ? " with command" : ""));
    control_.edit_tool_ = c.tool;
    lane->mouseEnter(MakeMouseEvent(*lane, {1.0f, 1.0f},
                                    c.command ? Mods(juce::ModifierKeys::commandModifier) : juce::ModifierKeys(),
                                    {1.0f, 1.0f}, juce::Time(), false));
    EXPECT_TRUE(lane->getMouseCursor() == c.expected);
  }

  // Over a selected value the selection tool offers the value shift.
  FetchAll(*lane);
  control_.edit_tool_ = 0;
  // The last case entered with command held. Entering again without it brings the plain selection
  // tool back before the moves.
  lane->mouseEnter(MakeMouseEvent(*lane, {1.0f, 1.0f}, {}, {1.0f, 1.0f}, juce::Time(), false));
  // Ticks 0 to 500 cover x 0 to 50. So x 20 on the curve offers the shift, x 60 on the curve does
  // not, and at y 10 the curve is 80 px away and the tooltip is empty.
  lane->set_selected_range({0, 500});
  MouseGesture(*lane).MoveTo(20.0f, 90.0f);
  EXPECT_TRUE(lane->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
  EXPECT_EQ(lane->getTooltip(), "8.69dB");
  MouseGesture(*lane).MoveTo(60.0f, 90.0f);
  EXPECT_TRUE(lane->getMouseCursor() == normal);
  MouseGesture(*lane).MoveTo(60.0f, 10.0f);
  EXPECT_EQ(lane->getTooltip(), "");
}

// The lane of no size or before its first view ignores the mouse and paints nothing.
TEST_F(CurveLaneFixture, LaneWithoutExtentPaintsNothingAndIgnoresTheMouse) {
  struct Case {
    const char* name;
    int width, start, end;
  };
  const Case cases[] = {{"zero width", 0, 0, 1000}, {"initial view", 100, 0, 0}, {"reversed view", 100, 800, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lane = MakeLane(c0_setting);
    FetchAll(*lane);
    lane->setSize(c.width, 150);
    main_.display_start_ = c.start;
    main_.display_end_ = c.end;
    control_.edit_tool_ = 2;
    const juce::Image image = PaintLane(*lane);
    for (int x = 0; x < image.getWidth(); x += 7)
      for (int y = 0; y < 150; y += 3) ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    EXPECT_FALSE(lane->isTimerRunning());
    MouseGesture(*lane).Press(10.0f, 90.0f).DragTo(40.0f, 60.0f);
    // The buffer is read between drag and release: with the pen selected, a lane that accepted the
    // press would be holding a stroke here.
    EXPECT_EQ(lane->change_buffer(), nullptr);
    MouseGesture(*lane).Release();
    EXPECT_EQ(ChangeCount(), 0);
    double generated = 0.0;
    double edited = 0.0;
    EXPECT_FALSE(lane->IsMouseOverOnValue({10.0f, 90.0f}, generated, edited));
    // Without a usable scale the value falls back to 0.0. On the normal scale y 90 would read as
    // 1.0.
    EXPECT_DOUBLE_EQ(lane->GetScoreBasedPosition({10.0f, 90.0f}, false).y, 0.0);
  }
}

}  // namespace
