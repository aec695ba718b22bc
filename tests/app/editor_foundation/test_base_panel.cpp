/*
 * Tests what a lane shares with other lanes through its base class: turning a mouse position into
 * a tick, deciding whether to quantise, and shading the selected range. The fixture owns the score
 * and the two status objects, and the lane reads the display range and grid from them on every
 * call, so a test changes the status and then asks the lane again. Painting goes into a white
 * image that is sampled pixel by pixel. The last tests cover the mouse cursors made from SVG text.
 */
#include "app/editor_foundation/base_panel.h"

#include <gtest/gtest.h>

#include "tests/app/editor_foundation/test_lane.h"

namespace {

// The lane is declared last because it is built from the members above it and keeps working with
// them.
struct LaneFixture : ::testing::Test {
  Score score;
  ControlPanelStatus control;
  MainPanelStatus status;
  TestLane lane{score, true, 0.0, control, status};

  // Sets the horizontal scale: (end - start) / width ticks per pixel.
  void View(int start, int end, int width) {
    status.display_start_ = start;
    status.display_end_ = end;
    lane.setSize(width, 10);
  }
};

// The range (-1, -1) means that nothing is selected; clearing has to return to exactly this value.
TEST_F(LaneFixture, StartsEmptyAndEditable) {
  EXPECT_EQ(lane.selected_range_, juce::Range<int>(-1, -1));
  EXPECT_EQ(lane.play_position_seconds_, 0.0);
  EXPECT_EQ(lane.GetIntervalY(), 0.0);
  lane.selected_range_ = {10, 20};
  lane.ClearSelectedState();
  EXPECT_EQ(lane.selected_range_, juce::Range<int>(-1, -1));
}

TEST_F(LaneFixture, OptionTurnsQuantisationOff) {
  for (const auto& [mods, quantize] : {std::pair{juce::ModifierKeys(), true},
                                       std::pair{juce::ModifierKeys(juce::ModifierKeys::shiftModifier), true},
                                       std::pair{juce::ModifierKeys(juce::ModifierKeys::altModifier), false}}) {
    // The event is built by hand so that the modifier keys are the only thing that differs between
    // the cases.
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, mods, 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &lane, &lane, juce::Time(), {1.0f, 1.0f}, juce::Time(), 1, false);
    EXPECT_EQ(lane.ShouldBeQuantize(e), quantize);
  }
}

TEST_F(LaneFixture, MapsPressesOntoTheQuantisedTimeAxis) {
  struct Case {
    const char* name;
    int start, end, width, grid;
    float x;
    bool quantize;
    double tick;
  };
  // Positions outside the lane are held at the ends of the view. With 10 ticks per pixel and a
  // grid of 960, x = 47 is tick 470 and falls to 0, while x = 48 is 480, exactly half a step, and
  // rises to 960. A grid of 0 rounds to whole ticks: 2 * 3 / 7 = 0.86 becomes 1. A view or lane
  // without extent has no usable scale, so the view start is returned.
  const Case cases[] = {
      {"left of the lane", 1000, 2000, 100, 240, -30.0f, false, 1000.0},
      {"right of the lane", 1000, 2000, 100, 240, 130.0f, false, 2000.0},
      {"unquantised keeps fractions", 0, 3, 2, 240, 1.0f, false, 1.5},
      {"no grid rounds to whole ticks", 0, 3, 7, 0, 1.0f, true, 0.0},
      {"no grid rounds up past half", 0, 3, 7, 0, 2.0f, true, 1.0},
      {"half a step rounds away from zero", 0, 1920, 192, 960, 48.0f, true, 960.0},
      {"below half a step rounds down", 0, 1920, 192, 960, 47.0f, true, 0.0},
      {"empty display range gives its start", 500, 500, 100, 240, 50.0f, true, 500.0},
      {"reversed display range gives its start", 800, 400, 100, 240, 50.0f, true, 800.0},
      {"zero-wide lane gives the view start", 200, 1200, 0, 240, 50.0f, true, 200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View(c.start, c.end, c.width);
    control.quantization_.ticks = c.grid;
    const juce::Point<double> p = lane.GetScoreBasedPosition({c.x, 4.0f}, c.quantize);
    EXPECT_DOUBLE_EQ(p.x, c.tick);
    EXPECT_EQ(p.y, 0.0);
  }
}

juce::Image Paint(TestLane& lane) {
  juce::Image image(juce::Image::ARGB, lane.getWidth(), 10, true);
  juce::Graphics g(image);
  g.fillAll(juce::Colours::white);
  lane.PaintSelectedRange(g, 10, 0);
  return image;
}

bool IsWhite(const juce::Image& image, int x) { return image.getPixelAt(x, 5) == juce::Colour(juce::Colours::white); }

TEST_F(LaneFixture, PaintsNothingForNoRangeOrOneOutsideTheView) {
  View(0, 1000, 100);
  // In turn: no selection, a range right of the view, one left of it, and an empty range inside
  // it, which must not leave a stray end line.
  for (const juce::Range<int> range : {juce::Range<int>(-1, -1), juce::Range<int>(2000, 3000),
                                       juce::Range<int>(-900, -100), juce::Range<int>(400, 400)}) {
    SCOPED_TRACE(range.getStart());
    lane.selected_range_ = range;
    const juce::Image image = Paint(lane);
    // ASSERT stops at the first wrong pixel instead of reporting up to a hundred.
    for (int x = 0; x < 100; ++x) ASSERT_TRUE(IsWhite(image, x)) << x;
  }
}

TEST_F(LaneFixture, ShadesTheRangeAndMarksEndsInsideTheLane) {
  // Ten ticks per pixel, so the range 200 to 500 covers pixels 20 to 50.
  View(0, 1000, 100);
  lane.selected_range_ = {200, 500};
  juce::Image image = Paint(lane);
  const juce::Colour shade = image.getPixelAt(35, 5);
  EXPECT_NE(shade, juce::Colour(juce::Colours::white));
  EXPECT_TRUE(IsWhite(image, 10));
  EXPECT_TRUE(IsWhite(image, 60));
  // Each end line is one pixel wide, centred half a pixel left of the end.
  EXPECT_LT(image.getPixelAt(20, 5).getBrightness(), shade.getBrightness());
  EXPECT_LT(image.getPixelAt(49, 5).getBrightness(), shade.getBrightness());

  // Starting left of the view: shaded from the lane's left edge, and no start line.
  lane.selected_range_ = {-500, 300};
  image = Paint(lane);
  // A start line would make pixel 0 darker than pixel 10, so equal colours show that it was left
  // out.
  EXPECT_EQ(image.getPixelAt(0, 5), image.getPixelAt(10, 5));
  EXPECT_NE(image.getPixelAt(0, 5), juce::Colour(juce::Colours::white));
  EXPECT_LT(image.getPixelAt(29, 5).getBrightness(), image.getPixelAt(10, 5).getBrightness());
  EXPECT_TRUE(IsWhite(image, 31));
}

// The lane is 100 px wide but shows zero ticks, so the selection cannot be scaled to pixels and
// must be skipped.
TEST_F(LaneFixture, PaintsNothingWhileTheViewHasNoExtent) {
  View(0, 0, 100);
  lane.selected_range_ = {0, 100};
  const juce::Image image = Paint(lane);
  for (int x = 0; x < 100; ++x) ASSERT_TRUE(IsWhite(image, x)) << x;
}

TEST(CreateMouseCursor, TextThatIsNoDrawingGivesTheDefaultCursor) {
  // An empty text, malformed XML, text that is no XML, and well-formed XML whose root is not an
  // SVG element all end in the same fallback.
  for (const char* text : {"", "<svg><rect></svg>", "not xml at all", "<html><body/></html>"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(CreateMouseCursor(text, 3, 3) == juce::MouseCursor());
  }
  const juce::String square =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#fff"/></svg>)";
  // The counterpart with a valid drawing shows that the comparison with the default cursor can
  // fail.
  EXPECT_FALSE(CreateMouseCursor(square, 1, 1) == juce::MouseCursor());
}

TEST(CustomMouseCursor, EveryToolCursorIsDrawn) {
  const CustomMouseCursor cursors;
  for (const juce::MouseCursor* cursor :
       {&cursors.erasor_cursor_, &cursors.pen_cursor_, &cursors.split_cursor_, &cursors.glue_cursor_}) {
    EXPECT_FALSE(*cursor == juce::MouseCursor());
  }
}

}  // namespace
