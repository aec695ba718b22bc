/*
 * Drives a duration lane over a fake track and checks what it writes when boundaries are erased,
 * deleted, cut, copied or pasted, and what it paints. A test sets the track's times, builds the
 * lane, acts on it by mouse or data calls, then reads the changes the track recorded. Times are
 * seconds in a flat list with five states per phoneme, so index 9 ends the second phoneme;
 * selections are ticks, 1920 to the second. Erase, delete and cut share one rule: states that
 * would collide with a restored boundary are restored in the same change.
 */
#include "tests/app/lanes/duration_lane_fixture.h"

namespace {

// The end is exclusive: Slice(kGenerated, 5, 10) gives indices 5 to 9, the states of "k". Both
// bounds must lie within the list, as nothing is checked here.
std::vector<double> Slice(const std::vector<double>& times, size_t first, size_t end) {
  return {times.begin() + static_cast<std::ptrdiff_t>(first), times.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST_F(DurationLaneFixture, EraserSweepResetsAMovedPhonemeEndAndItsCollidingNeighbours) {
  track_.user_times_ = kMoved;
  auto lane = MakeLane();
  control_.edit_tool_ = 4;
  MouseGesture gesture(*lane);
  // The sweep starts 20 ms before the moved end at 0.60 s and stops 20 ms after it, so the
  // boundary is caught by being crossed.
  gesture.Press(X(0.58), 100).DragTo(X(0.62), 100);
  // The end of "k" goes back to 0.40 s; its states at 0.52 s down to 0.28 s would lie within 25 ms of the
  // generated ends after them and go back too. The states of "a" moved too but collide with nothing.
  EXPECT_EQ(lane->reset_indices().size(), 5);
  for (int i = 5; i <= 9; ++i) EXPECT_TRUE(lane->reset_indices().contains(i)) << i;

  // While the gesture runs, the marked end shows at its generated place.
  const juce::Image image = PaintLane(*lane);
  const juce::Colour generated = look_and_feel_.findColour(28);
  EXPECT_TRUE(IsNear(image.getPixelAt(static_cast<int>(X(0.40)), 60), generated, 10));
  // The marked boundary is no longer drawn at its moved place, even though the button is still
  // down.
  EXPECT_EQ(image.getPixelAt(static_cast<int>(X(0.60)), 60).getAlpha(), 0);

  gesture.Release();
  // The five marks go out as one change starting at index 5, not as one change per boundary, and
  // the marks are then dropped.
  ASSERT_EQ(Changes().size(), 1u);
  EXPECT_EQ(Changes()[0].start, 5);
  ExpectValuesNear(Changes()[0].values, Slice(kGenerated, 5, 10));
  EXPECT_TRUE(lane->reset_indices().isEmpty());
}

// The click uses tool 2 with the command modifier, so erasing must work without tool 4 being
// chosen. A start of -1 with no values stands for a click that must write nothing.
TEST_F(DurationLaneFixture, EraserClickWeighsOnlyTheNearestBoundaries) {
  struct Case {
    const char* name;
    bool stateLines;
    std::vector<double> times;
    double ticksAfter;  // the click's distance after the moved boundary
    // Height matters for state lines only: at y 100 a phoneme end is still hit, but a state is
    // not.
    float y;
    int start;
    std::vector<double> values;
  };
  std::vector<double> stateMoved = kGenerated;
  // Index 8 is the fourth state of "k", generated at 0.36 s. The state before it stays at 0.32 s,
  // 40 ms away and so outside the 25 ms limit, which is why the reset writes a single value.
  stateMoved[8] = 0.38;
  const Case cases[] = {
      {"a moved phoneme end 15 ticks away", false, kMoved, 15, 100, 5, Slice(kGenerated, 5, 10)},
      {"a moved phoneme end 60 ticks away", false, kMoved, 60, 100, -1, {}},
      {"a moved state with state lines shown", true, stateMoved, 10, 10, 8, {0.36}},
      {"a moved state in the bottom 40 px", true, stateMoved, 10, 100, -1, {}},
      {"a moved state with state lines hidden", false, stateMoved, 10, 10, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.user_times_ = c.times;
    // The track outlives the lane of each round, so changes logged by the previous case would be
    // counted again without this.
    track_.calls_.clear();
    auto lane = MakeLane();
    ShowStateLines(*lane, c.stateLines);
    control_.edit_tool_ = 2;
    const double tick = 1920.0 * (c.times == kMoved ? 0.60 : 0.38) + c.ticksAfter;
    // One pixel is 16 ticks, and the added 8 is half a pixel. The moved end is tick 1152: 15 ticks
    // later gives x 73.4, which hits, while 60 ticks later gives x 76.25, which is too far.
    const float x = static_cast<float>((tick + 8) / 16);
    MouseGesture(*lane, Mods(juce::ModifierKeys::commandModifier)).Press(x, c.y).Release();
    ExpectOneChange(c.start, c.values);
  }
}

TEST_F(DurationLaneFixture, EraserDoesNothingOnALaneThatCannotBeEdited) {
  track_.user_times_ = kMoved;
  auto lane = MakeLane();
  // A moved end lies right under the click and the eraser is chosen, so only the lane's editable
  // state can keep the log empty.
  lane->SetEditable(false);
  control_.edit_tool_ = 4;
  MouseGesture(*lane).Press(X(0.60), 100).Release();
  EXPECT_TRUE(Changes().empty());
}

// The range 1150 to 1160 holds the moved end at tick 1152, index 9, yet the write starts at 5
// because the earlier states of "k" collide with 0.40 s. A boundary that never moved is written
// all the same: tick 1920 is 1.00 s, index 14.
TEST_F(DurationLaneFixture, DeleteResetsTheRangeWidenedOverCollidingNeighbours) {
  struct Case {
    const char* name;
    std::vector<double> times;
    juce::Range<int> range;
    int start;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"a moved phoneme end", kMoved, {1150, 1160}, 5, Slice(kGenerated, 5, 10)},
      {"nothing moved writes the generated times", kGenerated, {1900, 2000}, 14, {1.00}},
      {"an empty range", kMoved, {1150, 1150}, -1, {}},
      {"no range", kMoved, {-1, -1}, -1, {}},
      {"after the last boundary", kMoved, {3500, 3600}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.user_times_ = c.times;
    track_.calls_.clear();
    auto lane = MakeLane();
    lane->set_selected_range(c.range);
    lane->DeleteData();
    ExpectOneChange(c.start, c.values);
  }
}

TEST_F(DurationLaneFixture, CopyStoresOffsetsFromTheGeneratedTiming) {
  track_.user_times_ = kMoved;
  auto lane = MakeLane();
  Clipboard clipboard;
  // The range takes in the last three states of "k", at 0.44, 0.52 and 0.60 s. Their generated
  // times are 0.32, 0.36 and 0.40 s, which gives the offsets 0.12, 0.16 and 0.20.
  lane->set_selected_range({844, 1153});  // 0.44 s to just past 0.60 s
  lane->CopyData(clipboard);
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  EXPECT_EQ(source, 1);
  EXPECT_EQ(tree.getType().toString(), "ClipboardValue");
  // The first copied index is 7 and the phoneme starts at 5, so the stored state position is 2.
  // Paste needs it to land on the same state of another phoneme.
  EXPECT_EQ(static_cast<int>(tree[Clipboard::DURATION_INDEX_NAME]), 2);
  ExpectValuesNear(curves[1], {0.12, 0.16, 0.20});

  lane->CutData(clipboard);
  ASSERT_EQ(Changes().size(), 1u) << "cut resets what it copied";
  // Only indices 7 to 9 were copied, but the cut widens over colliding states as a delete does and
  // so starts at 5.
  EXPECT_EQ(Changes()[0].start, 5);
}

// The seconds choose the phoneme and the position chooses the state in it: 0.45 s lies in "a",
// whose states start at index 10, so position 2 gives index 12. Offsets are added to the generated
// times. One that breaks the order, such as 0.5 on top of 1.00 s, leaves the generated time in
// place, and if none fits nothing is written.
TEST_F(DurationLaneFixture, PasteLandsAtTheSameStatePositionWithinItsGeneratedNeighbours) {
  struct Case {
    const char* name;
    int source;
    int position;
    std::vector<double> offsets;
    double seconds;
    int start;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"into the third state of a", 1, 2, {0.01, 0.02, 0.5}, 0.45, 12, {0.71, 0.82, 1.00}},
      {"cut at the end", 1, 2, {0.01, 0.02, 0.03}, 1.35, 22, {1.61, 1.72}},
      {"every offset out of place", 1, 2, {0.12, 0.16, 0.20}, 1.02, -1, {}},
      {"a clip of another lane", 3, 2, {0.01}, 0.45, -1, {}},
      {"past the last phoneme", 1, 2, {0.01}, 1.75, -1, {}},
      {"a negative state position", 1, -3, {0.01}, 0.45, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.calls_.clear();
    auto lane = MakeLane();
    Clipboard clipboard;
    juce::ValueTree tree("ClipboardValue");
    tree.setProperty(Clipboard::DURATION_INDEX_NAME, c.position, nullptr);
    // The offsets are keyed by the source number, the same form CopyData leaves behind, so the
    // lane can tell its own clip, 1, from one of another lane.
    clipboard.Set(c.source, tree, {{c.source, c.offsets}});
    lane->PasteData(clipboard, c.seconds);
    ExpectOneChange(c.start, c.values);
  }
}

TEST_F(DurationLaneFixture, SelectAllSpansToTheLastEditedTime) {
  auto lane = MakeLane();
  lane->SelectAllData();
  // 3456 ticks are 1.80 s.
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(0, 3456));
  track_.generated_times_.clear();
  auto empty = MakeLane();
  // A range is set first so that the result shows it being replaced by the "no range" value, not
  // merely left alone.
  empty->set_selected_range({10, 20});
  empty->SelectAllData();
  EXPECT_EQ(empty->selected_range(), juce::Range<int>(-1, -1));
}

TEST_F(DurationLaneFixture, PaintDrawsGeneratedAndMovedBoundaries) {
  track_.user_times_ = kMoved;
  auto lane = MakeLane();
  const juce::Colour generated = look_and_feel_.findColour(28);
  const juce::Colour moved = look_and_feel_.findColour(30);
  juce::Image image = PaintLane(*lane);
  const int unmoved = static_cast<int>(X(0.20));
  const int from = static_cast<int>(X(0.40));
  const int to = static_cast<int>(X(0.60));
  for (const int y : {2, 60, 118}) EXPECT_TRUE(IsNear(image.getPixelAt(unmoved, y), generated, 10)) << y;
  EXPECT_TRUE(IsNear(image.getPixelAt(from, 5), generated, 10)) << "the generated stub";
  EXPECT_EQ(image.getPixelAt(from, 40).getAlpha(), 0) << "no generated line below H / 8";
  EXPECT_TRUE(IsNear(image.getPixelAt(to, 40), moved, 10)) << "the moved line below H / 4";
  EXPECT_EQ(image.getPixelAt(to, 20).getAlpha(), 0) << "nothing above H / 4 at the moved place";
  // At a height of 120, H / 8 is 15 and H / 4 is 30. The connector joins the stub to the moved
  // line between those heights, so it is sampled halfway across and at y 22.
  EXPECT_GT(image.getPixelAt(static_cast<int>((X(0.40) + X(0.60)) / 2), 22).getAlpha(), 0) << "the connector";

  // Labels: "k" between the ends of "sil" and "k"; none for "pau" or the outer phonemes.
  const juce::Colour label = look_and_feel_.findColour(32);
  EXPECT_TRUE(IsNear(image.getPixelAt(static_cast<int>(X(0.22)), 83), label.withAlpha(1.0f), 10));
  EXPECT_EQ(image.getPixelAt(static_cast<int>(X(1.25)), 83).getAlpha(), 0) << "pau";
  EXPECT_EQ(image.getPixelAt(static_cast<int>(X(0.10)), 83).getAlpha(), 0) << "the first phoneme";
  EXPECT_EQ(image.getPixelAt(static_cast<int>(X(1.50)), 83).getAlpha(), 0) << "the last phoneme";
  EXPECT_EQ(image.getPixelAt(static_cast<int>(X(0.22)), 75).getAlpha(), 0) << "above the label box";

  // State lines only with the setting.
  const int state = static_cast<int>(X(0.08));
  EXPECT_EQ(image.getPixelAt(state, 60).getAlpha(), 0);
  ShowStateLines(*lane, true);
  image = PaintLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(state, 60), look_and_feel_.findColour(29), 10));
}

TEST_F(DurationLaneFixture, NarrowPhonemesGetNoLabelBox) {
  track_.user_times_ = kGenerated;
  const double narrow[] = {0.2025, 0.205, 0.2075, 0.21, 0.2125};  // "k" shorter than 2 px; "a" starts at x 26
  // "k" now runs from 0.20 to 0.2125 s, which is 24 ticks or 1.5 px.
  std::copy(std::begin(narrow), std::end(narrow), track_.user_times_.begin() + 5);
  auto lane = MakeLane();
  const juce::Image image = PaintLane(*lane);
  const juce::Colour label = look_and_feel_.findColour(32);
  int boxPixels = 0;
  // The scan stops before x 26, because "a" begins there and may draw a box of its own.
  for (int x = 20; x < 26; ++x) boxPixels += IsNear(image.getPixelAt(x, 83), label.withAlpha(1.0f), 10) ? 1 : 0;
  EXPECT_EQ(boxPixels, 0);
}

TEST_F(DurationLaneFixture, MorePhonemesThanTheTimingHoldsLabelsOnlyThoseItTimes) {
  // With two phonemes added, "o" is no longer the last one and so gets a label, while the phonemes
  // after it have no times to be placed by.
  track_.phonemes_ = {"sil", "k", "a", "pau", "o", "e", "sil"};
  auto lane = MakeLane();
  const juce::Image image = PaintLane(*lane);
  EXPECT_TRUE(
      IsNear(image.getPixelAt(static_cast<int>(X(0.22)), 83), look_and_feel_.findColour(32).withAlpha(1.0f), 10));
  EXPECT_TRUE(
      IsNear(image.getPixelAt(static_cast<int>(X(1.35)), 83), look_and_feel_.findColour(32).withAlpha(1.0f), 10))
      << "the fifth phoneme, o, is timed by the last five times";
}

// The lane over the fixture with a moved phoneme end and state lines, kept in the build folder for review.
TEST_F(DurationLaneFixture, SnapshotOfTheTimingLane) {
  track_.user_times_ = kMoved;
  Config::GetInstance().SetToDisplayStateLine(true);
  auto lane = MakeLane();
  // The selection covers about x 94 to 112, clear of the line sampled at 0.60 s, near x 72.
  lane->set_selected_range({1500, 1800});
  juce::Image image(juce::Image::ARGB, 240, 120, true);
  {
    juce::Graphics g(image);
    // An opaque background lets the pixel read back from the file be compared exactly, since
    // half-transparent colours could be rounded on the way.
    g.fillAll(look_and_feel_.findColour(19));
    lane->paintEntireComponent(g, true);
  }
  const juce::Image read = WriteSnapshot(image, "timing_lane.png");
  ASSERT_TRUE(read.isValid());
  const int x = static_cast<int>(X(0.60));
  EXPECT_EQ(read.getPixelAt(x, 60).getARGB(), image.getPixelAt(x, 60).getARGB());
  EXPECT_TRUE(IsNear(read.getPixelAt(x, 60), look_and_feel_.findColour(30), 10));
}

}  // namespace
