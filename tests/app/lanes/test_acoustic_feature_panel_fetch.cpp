/*
 * Drives a curve lane on a fake track through fetching, clipboard editing and painting. A paint
 * starts the timer, timerCallback asks the track for a piece of the generated curve, and a later
 * paint finds the timer no longer needed once the wanted range is filled. Ticks become coarse
 * ticks by dividing by 10, and the cache, the clips and the recorded calls all count in coarse
 * ticks. The tests that read pixels fetch everything first, then check single points of the image.
 */
#include "app/editor_foundation/clipboard.h"
#include "app/lanes/log_f0_with_vibrato_panel.h"
#include "tests/app/lanes/curve_lane_fixture.h"

namespace {

TEST_F(CurveLaneFixture, PaintStartsTheFetchWhichAsksForOnePieceAtTheFirstUnfetchedTick) {
  main_.display_start_ = 200;
  auto lane = MakeLane(c0_setting);
  EXPECT_FALSE(lane->isTimerRunning());
  PaintLane(*lane);
  EXPECT_TRUE(lane->isTimerRunning());

  track_.generated_empty_ = true;
  track_.calls_.clear();
  // The callback is called by hand, so the test decides when each piece is fetched. The view
  // starts at tick 200, so the first gap is coarse tick 200 / 10 = 20.
  lane->timerCallback();
  ASSERT_EQ(track_.CallsNamed("GetGenerated").size(), 1u);
  const FakeTrack::Call ask = track_.CallsNamed("GetGenerated")[0];
  EXPECT_EQ(ask.kind, 7u);
  EXPECT_EQ(ask.start, 20);
  EXPECT_EQ(ask.count, -1);
  EXPECT_TRUE(ask.flag);
  // An empty answer must leave the marker in the cache, or the position would count as fetched and
  // stay blank.
  EXPECT_EQ(lane->generated_cache()[20], DONT_DATA_FILLED);
  EXPECT_TRUE(lane->isTimerRunning()) << "an empty answer is asked again on the next tick";

  track_.generated_empty_ = false;
  lane->timerCallback();
  EXPECT_DOUBLE_EQ(lane->generated_cache()[20], 1.0);
  EXPECT_DOUBLE_EQ(lane->generated_cache()[99], 1.0);
  EXPECT_EQ(lane->generated_cache()[19], DONT_DATA_FILLED) << "left of the view stays unfetched";
  PaintLane(*lane);
  EXPECT_FALSE(lane->isTimerRunning());

  // A selection left of the view is fetched too.
  lane->set_selected_range({50, 120});
  // The selection starts at tick 50, so the next request starts at 50 / 10 = 5 although the view
  // still begins at 20.
  PaintLane(*lane);
  EXPECT_TRUE(lane->isTimerRunning());
  track_.calls_.clear();
  lane->timerCallback();
  EXPECT_EQ(track_.CallsNamed("GetGenerated").at(0).start, 5);

  lane->setVisible(false);
  lane->timerCallback();
  EXPECT_FALSE(lane->isTimerRunning());
}

TEST_F(CurveLaneFixture, ClearParameterUnfetchesEverythingAndRereadsTheOffset) {
  double shift = 0.0;
  auto lane = MakeLane(lf0_setting, [&] { return shift; });
  FetchAll(*lane);
  EXPECT_EQ(lane->ConvertToTooltipText(std::log(440.0)), "440.00Hz");
  // The offset is read once and kept, so changing it has no effect until ClearParameter. Values
  // are natural logarithms of frequency: adding log 2 turns 440 Hz into 440 * 2 = 880 Hz. The same
  // call takes over the new data size of 120.
  shift = std::log(2.0);
  track_.data_size_ = 120;
  EXPECT_EQ(lane->ConvertToTooltipText(std::log(440.0)), "440.00Hz");
  lane->ClearParameter();
  EXPECT_EQ(lane->ConvertToTooltipText(std::log(440.0)), "880.00Hz");
  ASSERT_EQ(lane->generated_cache().size(), 120u);
  for (double v : lane->generated_cache()) ASSERT_EQ(v, DONT_DATA_FILLED);
}

TEST_F(CurveLaneFixture, ClipboardCopiesPastesAndDeletesUserValues) {
  auto c0 = MakeLane(c0_setting);
  auto alpha = MakeLane(alpha_setting);
  Clipboard clipboard;
  // A clip from source 9 goes in first, so that copying an empty range has something it could
  // wrongly replace.
  clipboard.Set(9, juce::ValueTree("ClipboardValue"), {{9, {1.0}}});

  c0->set_selected_range({50, 50});
  c0->CopyData(clipboard);
  EXPECT_TRUE(clipboard.IsClipped(9)) << "an empty range keeps the clip";

  // 95 and 205 truncate to coarse ticks 9 and 20, and the end is exclusive, so 9 to 19 makes 11
  // values. The user's values begin at 10, which leaves the no-overwrite marker in the first
  // entry.
  c0->set_selected_range({95, 205});
  c0->CopyData(clipboard);
  int source = -1;
  juce::ValueTree tree;
  std::map<int, std::vector<double>> curves;
  clipboard.Get(source, tree, curves);
  EXPECT_EQ(source, 3);
  EXPECT_EQ(tree.getType().toString(), "ClipboardValue");
  std::vector<double> expected(11, 2.0);
  expected[0] = DW_DONT_OVERWRITE;
  EXPECT_EQ(curves[3], expected);

  const TempoTrack& tempo = *track_.score_.tempo_track_;
  // Paste positions are in seconds. Tick 955 is coarse tick 95 and the data ends at 100, so only
  // the first 5 of the 11 values fit. Tick 1000 is coarse tick 100, already one past the last
  // entry.
  c0->PasteData(clipboard, tempo.TicksToSeconds(955));
  alpha->PasteData(clipboard, tempo.TicksToSeconds(100));
  c0->PasteData(clipboard, tempo.TicksToSeconds(1000));
  auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u) << "a C0 clip on the alpha lane and a paste past the data do nothing";
  EXPECT_EQ(changes[0].start, 95);
  EXPECT_EQ(changes[0].values, std::vector<double>(expected.begin(), expected.begin() + 5));

  c0->set_selected_range({900, 1100});
  c0->DeleteData();
  EXPECT_EQ(track_.CallsNamed("ChangeFrameParameterInCoarseTicks").size(), 1u) << "a range past the data";
  c0->set_selected_range({100, 150});
  // The cut must copy before it deletes: the clip ends up with the five 2.0 values while the track
  // receives five markers from coarse tick 10.
  c0->CutData(clipboard);
  changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].start, 10);
  EXPECT_EQ(changes[1].values, std::vector<double>(5, DW_DONT_OVERWRITE));
  clipboard.Get(source, tree, curves);
  EXPECT_EQ(curves[3], std::vector<double>(5, 2.0));

  c0->SelectAllData();
  EXPECT_EQ(c0->selected_range(), juce::Range<int>(0, 1000));

  c0->SetEditable(false);
  c0->PasteData(clipboard, 0.0);
  EXPECT_EQ(track_.CallsNamed("ChangeFrameParameterInCoarseTicks").size(), 2u) << "a lane that cannot be edited";
}

const juce::Colour kC0Colour(0xFFC048C0);
const juce::Colour kPitchColour(0xFF7A40FF);

TEST_F(CurveLaneFixture, PaintShowsGeneratedCurveUserValuesAndTheStroke) {
  auto lane = MakeLane(c0_setting);
  FetchAll(*lane);
  juce::Image image = PaintLane(*lane);
  // C0 runs upward from -5 at 10 px per unit in a 150 px lane, so 1.0 lies at 150 - 6 * 10 = 90
  // and 2.0 at 80. The row just above each line's centre is read.
  EXPECT_TRUE(IsNear(image.getPixelAt(50, 89), kC0Colour)) << "generated C0 1.0 at y 90";
  EXPECT_TRUE(IsNear(image.getPixelAt(15, 89), kC0Colour)) << "the generated curve under a user value";
  EXPECT_TRUE(IsNear(image.getPixelAt(15, 79), juce::Colours::orange)) << "the user's 2.0";
  EXPECT_GT(image.getPixelAt(50, 120).getAlpha(), 0) << "fill under the curve";
  EXPECT_EQ(image.getPixelAt(50, 60).getAlpha(), 0);

  // While drawing, the stroke shows in place of the user's values.
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  // Height 50 is value 5.0, far from the 1.0 and 2.0 curves, so orange there can only be the
  // stroke. The button stays down until the image is taken.
  gesture.Press(60, 50).DragTo(70, 50);
  image = PaintLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(65, 49), juce::Colours::orange));
  gesture.Release();

  // Connect display: the user's values over the generated curve, in the curve colour.
  lane->setEnabled(false);
  image = PaintLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(15, 79), kC0Colour));
  // In this display the user's value replaces the generated one at the same tick instead of lying
  // over it, so row 89 is empty at x 15.
  EXPECT_EQ(image.getPixelAt(15, 89).getAlpha(), 0);
  EXPECT_TRUE(IsNear(image.getPixelAt(50, 89), kC0Colour));
  EXPECT_EQ(image.getPixelAt(50, 120).getAlpha(), 0) << "a disabled lane paints no fill";
}

TEST_F(CurveLaneFixture, AltWithThePenShowsTheConnectDisplay) {
  auto lane = MakeLane(c0_setting);
  FetchAll(*lane);
  control_.edit_tool_ = 2;
  // Alt reaches the lane twice, as a modifier change and with the gesture's own events.
  lane->modifierKeysChanged(Mods(juce::ModifierKeys::altModifier));
  MouseGesture gesture(*lane, Mods(juce::ModifierKeys::altModifier));
  gesture.Press(60, 50).DragTo(70, 50);
  const juce::Image image = PaintLane(*lane);
  EXPECT_TRUE(IsNear(image.getPixelAt(65, 49), juce::Colours::red));
  EXPECT_TRUE(IsNear(image.getPixelAt(15, 79), kC0Colour)) << "the user's values join the main curve";
  gesture.Release();
}

TEST_F(CurveLaneFixture, RemovedPitchShowsTheGeneratedCurveInWhite) {
  auto lane = MakeLane(lf0_setting);
  FetchAll(*lane);
  const juce::Image image = PaintLane(*lane);
  const int y = juce::roundToInt(lane->GetView().YOfValue(std::log(440.0)));
  EXPECT_TRUE(IsNear(image.getPixelAt(35, y), juce::Colours::white, 10));
  EXPECT_TRUE(IsNear(image.getPixelAt(60, y), kPitchColour));
}

TEST_F(CurveLaneFixture, PitchWithVibratoShowsOnlyTheGeneratedCurve) {
  auto lane = MakeLane<LogF0WithVibratoPanel>(lf0_with_vib_setting);
  lane->SetEditable(false);
  PaintLane(*lane);
  EXPECT_TRUE(lane->isTimerRunning());
  FetchAll(*lane);
  // Clearing the calls after the fetch makes the record cover the second paint alone.
  track_.calls_.clear();
  const juce::Image image = PaintLane(*lane);
  EXPECT_FALSE(lane->isTimerRunning());
  EXPECT_TRUE(track_.calls_.empty()) << "no user curve is read";
  const CurveLaneView view = lane->GetView();
  for (const int i : {10, 35, 60}) {
    SCOPED_TRACE(i);
    const int y = juce::roundToInt(view.YOfValue(track_.generated_curves_[11][static_cast<size_t>(i)]));
    const juce::Colour c = image.getPixelAt(i, y);
    // The curve's height is not a whole pixel here, so after rounding the line may be strongest in
    // this row or the one above.
    EXPECT_TRUE(IsNear(c, kPitchColour, 60) || IsNear(image.getPixelAt(i, y - 1), kPitchColour, 60));
  }
  EXPECT_EQ(image.getPixelAt(50, 140).getAlpha(), 0) << "no fill";
  int white = 0;
  for (int x = 0; x < 100; ++x)
    for (int yy = 0; yy < 150; ++yy) white += image.getPixelAt(x, yy) == juce::Colours::white ? 1 : 0;
  EXPECT_EQ(white, 0) << "no removal marks";

  // Gestures do nothing on it.
  control_.edit_tool_ = 2;
  MouseGesture(*lane).Press(20, 70).DragTo(30, 60).Release();
  EXPECT_EQ(ChangeCount(), 0);
}

}  // namespace
