/*
 * Drives the curve lane with simulated mouse gestures and checks what reaches the track. A press
 * opens a ChangeBuffer, drags splice runs of values into it, and the release commits it as one
 * ChangeFrameParameterInCoarseTicks call. Other tests build a ChangeBuffer directly to check
 * splicing and connection, or shift a selected range using the lane's cache of generated values.
 * On the C0 lane ten pixels of height are one unit, so y 90 is 1.0 and y 70 is 3.0, and one pixel
 * of width is ten ticks.
 */
#include "tests/app/lanes/curve_lane_fixture.h"

namespace {

// Marks a coarse tick where the user sets no value. It is distinct from DW_NO_VALUE, which records
// that the user removed the value there.
constexpr double D = DW_DONT_OVERWRITE;

// A step from pixel a to pixel b writes both ends, so 20 to 30 gives eleven values. Clipping cuts
// the run but does not bend it: from 1.0 at tick 5 to 5.0 at tick -5 the slope is 0.4 per tick,
// which leaves 3.0 at tick 0.
TEST_F(CurveLaneFixture, DrawingStepsWriteLinearRunsClippedToTheData) {
  struct Case {
    const char* name;
    int tool;
    int mods;
    float pressX, pressY, dragX, dragY;
    int start;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"pen: n + 1 linear values", 2, 0, 20, 90, 30, 70, 20, {1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0}},
      {"pen leftwards", 2, 0, 30, 70, 25, 90, 25, {1.0, 1.4, 1.8, 2.2, 2.6, 3.0}},
      {"clipped at coarse tick 0 keeps the slope", 2, 0, 5, 90, -5, 50, 0, {3.0, 2.6, 2.2, 1.8, 1.4, 1.0}},
      {"clipped at the last coarse tick keeps the slope", 2, 0, 95, 90, 105, 50, 95, {1.0, 1.4, 1.8, 2.2, 2.6}},
      {"line with shift stays flat",
       3,
       juce::ModifierKeys::shiftModifier,
       20,
       90,
       24,
       20,
       20,
       {1.0, 1.0, 1.0, 1.0, 1.0}},
      {"eraser", 4, 0, 20, 90, 23, 60, 20, {D, D, D, D}},
      {"eraser with shift cannot remove C0", 4, juce::ModifierKeys::shiftModifier, 20, 90, 23, 60, 20, {D, D, D, D}},
      {"draw tool with command at the press erases",
       2,
       juce::ModifierKeys::commandModifier,
       20,
       90,
       22,
       60,
       20,
       {D, D, D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lane = MakeLane(c0_setting);
    control_.edit_tool_ = c.tool;
    // The modifiers are given to the gesture up front, so they are already held at the press,
    // which is when the tool is chosen.
    MouseGesture gesture(*lane, Mods(c.mods));
    gesture.Press(c.pressX, c.pressY).DragTo(c.dragX, c.dragY);
    ASSERT_NE(lane->change_buffer(), nullptr);
    EXPECT_EQ(lane->change_buffer()->start_, c.start);
    ExpectValuesNear(lane->change_buffer()->values_, c.values);
    const size_t before = track_.calls_.size();
    gesture.Release();
    const auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, 7u);
    EXPECT_EQ(changes[0].start, c.start);
    ExpectValuesNear(changes[0].values, c.values);
    // The log must grow during the release, which shows that the commit happens there and not
    // during the drag.
    EXPECT_GT(track_.calls_.size(), before);
    // The log is shared by the whole table; without clearing it the next case would find two
    // changes instead of one.
    track_.calls_.clear();
  }
}

TEST_F(CurveLaneFixture, CommandHeldOnlyAfterThePressDoesNotSwapTheTool) {
  auto lane = MakeLane(c0_setting);
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  gesture.Press(20, 90).WithMods(Mods(juce::ModifierKeys::commandModifier)).DragTo(22, 70);
  ExpectValuesNear(lane->change_buffer()->values_, {1.0, 2.0, 3.0});
}

TEST_F(CurveLaneFixture, EraserWithShiftRemovesThePitch) {
  auto lane = MakeLane(lf0_setting);
  control_.edit_tool_ = 4;
  MouseGesture(*lane, Mods(juce::ModifierKeys::shiftModifier)).Press(50, 70).DragTo(52, 60).Release();
  const auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  ExpectValuesNear(changes[0].values, {DW_NO_VALUE, DW_NO_VALUE, DW_NO_VALUE});
}

// Unlike a step that runs off the side of the data, a step ending too high is dropped whole
// instead of being clipped. The upper limit is itself excluded: y 0 is exactly 10.0 and is
// refused. A move from 20.1 to 20.8 stays in coarse tick 20 and writes nothing.
TEST_F(CurveLaneFixture, StepsOutsideTheValueRangeOrTheDataAreDropped) {
  struct Case {
    const char* name;
    float pressX, pressY, dragX, dragY;
  };
  const Case cases[] = {
      {"end above the highest value", 20, 90, 30, -5},  {"end at the highest value", 20, 90, 30, 0},
      {"wholly left of the song", -40, 90, -20, 80},    {"wholly past the data", 101, 90, 120, 80},
      {"within one coarse tick", 20.1f, 90, 20.8f, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lane = MakeLane(c0_setting);
    control_.edit_tool_ = 2;
    MouseGesture gesture(*lane);
    gesture.Press(c.pressX, c.pressY).DragTo(c.dragX, c.dragY);
    // The buffer exists from the press on, so a dropped step shows up as is_changed_ staying
    // false, and the release then commits nothing.
    ASSERT_NE(lane->change_buffer(), nullptr);
    EXPECT_FALSE(lane->change_buffer()->is_changed_);
    gesture.Release();
    EXPECT_EQ(ChangeCount(), 0);
  }
}

TEST_F(CurveLaneFixture, SpliceKeepsOneContiguousRun) {
  // The user copy holds ten values, which bounds the run: three values from 8 would end at 11 and
  // are ignored. Gaps between runs are filled from this copy, hence the D entries.
  AcousticFeaturePanel::ChangeBuffer buffer(7, track_, juce::Time(), {0.0, 0.0}, std::vector<double>(10, D), false);
  struct Step {
    const char* name;
    int start;
    std::vector<double> values;
    int runStart;
    std::vector<double> run;
  };
  // The steps build on one another, so their order matters. After the prepend the run covers 1 to
  // 5; appending 5 at tick 7 therefore adds one filler for tick 6.
  const Step steps[] = {
      {"first change", 4, {1, 2}, 4, {1, 2}},
      {"prepend with a gap", 1, {9}, 1, {9, D, D, 1, 2}},
      {"append with a gap", 7, {5}, 1, {9, D, D, 1, 2, D, 5}},
      {"overlap replaced and extended", 4, {7, 7, 7, 7}, 1, {9, D, D, 7, 7, 7, 7}},
      {"prepend overlapping the front", 0, {4, 4, 4}, 0, {4, 4, 4, D, 7, 7, 7, 7}},
      {"a run past the user copy is ignored", 8, {1, 1, 1}, 0, {4, 4, 4, D, 7, 7, 7, 7}},
      {"a negative start is ignored", -1, {1}, 0, {4, 4, 4, D, 7, 7, 7, 7}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    buffer.Change(s.start, s.values, {static_cast<double>(s.start * 10), 0.0});
    EXPECT_EQ(buffer.start_, s.runStart);
    ExpectValuesNear(buffer.values_, s.run);
  }
  buffer.is_changed_ = false;  // keep the destructor from committing
}

// At 40 to 44 the old curve is 1.0, 1.0, 0.2, 1.0, 1.0. The stroke 0.0, 0.1, 1.5 is below it at 41
// and above it at 42, so values are kept from 42 on. Reverted ticks get the user copy back, which
// is why 0.2 reappears at 42 when nothing crosses.
TEST_F(CurveLaneFixture, ConnectionKeepsTheStrokeBetweenCrossingsOfTheOldCurve) {
  // The old curve is the generated C0 1.0 (no user values at 40 on) except a user value 0.2 at 42.
  track_.UserCurve(7)[42] = 0.2;
  struct Case {
    const char* name;
    bool forward;
    std::vector<double> stroke;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"never crosses: all reverts", true, {2.0, 2.0, 2.5, 2.0, 2.0}, {D, D, 0.2, D, D}},
      {"kept after the first crossing", true, {0.0, 0.1, 1.5, 2.0, 2.5}, {D, D, 1.5, 2.0, 2.5}},
      {"reverted after a second crossing", true, {0.0, 0.1, 1.5, 2.0, 0.5, 0.0}, {D, D, 1.5, 2.0, D, D}},
      {"backwards from the end", false, {2.5, 2.0, 1.5, 0.1, 0.0}, {2.5, 2.0, 1.5, D, D}},
      {"one value reverts", true, {3.0}, {D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stroke's direction follows from the start point compared with the last point at 500:
    // starting at 0 scans forwards, starting at 1000 scans backwards from the end.
    AcousticFeaturePanel::ChangeBuffer buffer(7, track_, juce::Time(), {c.forward ? 0.0 : 1000.0, 0.0},
                                              track_.UserCurve(7), true);
    buffer.Change(40, c.stroke, {500.0, 0.0});
    buffer.AdjustConnection();
    ExpectValuesNear(buffer.values_, c.kept);
    // Must be cleared inside the loop, because the buffer is destroyed at the end of each pass and
    // would otherwise commit to the curve that the next case reads.
    buffer.is_changed_ = false;
  }

  // Too few generated values: nothing changes.
  track_.generated_curves_[7].resize(42);
  AcousticFeaturePanel::ChangeBuffer buffer(7, track_, juce::Time(), {0.0, 0.0}, track_.UserCurve(7), true);
  buffer.Change(40, {0.0, 0.1, 1.5, 2.0}, {500.0, 0.0});
  buffer.AdjustConnection();
  ExpectValuesNear(buffer.values_, {0.0, 0.1, 1.5, 2.0});
  buffer.is_changed_ = false;
}

TEST_F(CurveLaneFixture, EachGestureCommitsOnceAsOneUndoStep) {
  auto lane = MakeLane(c0_setting);
  control_.edit_tool_ = 2;
  MouseGesture(*lane).Press(20, 90).Release();
  EXPECT_EQ(ChangeCount(), 0) << "a press without a drag";

  // Two drags within one press still make one commit, and a single undo takes back the whole
  // stroke.
  MouseGesture(*lane).Press(20, 90).DragTo(25, 80).DragTo(30, 70).Release();
  EXPECT_EQ(ChangeCount(), 1);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Volume");
  EXPECT_DOUBLE_EQ(track_.UserCurve(7)[30], 3.0);
  EXPECT_TRUE(track_.undo_manager_.undo());
  EXPECT_DOUBLE_EQ(track_.UserCurve(7)[30], D);
  EXPECT_FALSE(track_.undo_manager_.canUndo());
}

TEST_F(CurveLaneFixture, AltInTheMiddleOfAStrokeCommitsThePartDrawnSoFar) {
  auto lane = MakeLane(c0_setting);
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  gesture.Press(20, 90).DragTo(30, 70);
  // Alt commits the stroke so far and opens a new buffer in connect mode that carries on from the
  // same point: pixel 30 is tick 300.
  lane->modifierKeysChanged(Mods(juce::ModifierKeys::altModifier));
  EXPECT_EQ(ChangeCount(), 1);
  ASSERT_NE(lane->change_buffer(), nullptr);
  EXPECT_TRUE(lane->change_buffer()->is_connect_);
  EXPECT_DOUBLE_EQ(lane->change_buffer()->last_point_.x, 300.0);
  gesture.DragTo(40, 100).Release();
  EXPECT_EQ(ChangeCount(), 2);
  // One action in the current transaction means that the second commit began its own undo step
  // instead of joining the first.
  EXPECT_EQ(track_.undo_manager_.getNumActionsInCurrentTransaction(), 1);
}

class ValueShiftFixture : public CurveLaneFixture {
 protected:
  // A lane whose cache holds the generated C0 except at 20 to 29, with the user's C0 2.0 at 10 to 19 and a
  // removal at 25, and the range [100, 300) selected.
  std::unique_ptr<ProbeLane> MakeShiftLane() {
    track_.UserCurve(7)[25] = DW_NO_VALUE;
    auto lane = MakeLane<ProbeLane>(c0_setting);
    // The cache is filled before the hole is cut, since later fetching would fill it again. The
    // hole makes the shift obtain those generated values itself.
    FetchAll(*lane);
    std::fill(lane->generated_cache_.begin() + 20, lane->generated_cache_.begin() + 30, DONT_DATA_FILLED);
    control_.edit_tool_ = 0;
    lane->set_selected_range({100, 300});
    return lane;
  }
};

// Ten pixels up adds 1.0: user values 2.0 become 3.0 and generated values 1.0 become 2.0. The
// removal at coarse tick 25, index 15 of the run, stays a removal.
TEST_F(ValueShiftFixture, ShiftMovesTheSelectionFromThePress) {
  auto lane = MakeShiftLane();
  MouseGesture gesture(*lane);
  gesture.Press(15, 80).DragTo(15, 70);
  std::vector<double> expected(20, 2.0);
  std::fill(expected.begin(), expected.begin() + 10, 3.0);
  expected[15] = DW_NO_VALUE;
  ExpectValuesNear(lane->change_buffer()->values_, expected);
  // The second drag is measured from the press, 20 pixels in all, so 2.0 becomes 4.0. Adding that
  // offset to the already shifted 3.0 would give 5.0.
  gesture.DragTo(15, 60).Release();
  std::fill(expected.begin(), expected.begin() + 10, 4.0);
  std::fill(expected.begin() + 10, expected.end(), 3.0);
  expected[15] = DW_NO_VALUE;
  const auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 10);
  ExpectValuesNear(changes[0].values, expected);
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(100, 300));
  EXPECT_EQ(main_.lane_selected_range_, juce::Range<int>(100, 300));
}

// While synthesis has not produced the values, the shift leaves those ticks without a user value.
TEST_F(ValueShiftFixture, ShiftEndsWhenSynthesisHasNoValuesYet) {
  auto lane = MakeShiftLane();
  // Drops the calls made while the lane was set up, so that the GetGenerated count below covers
  // this gesture alone.
  track_.calls_.clear();
  track_.generated_empty_ = true;
  MouseGesture(*lane).Press(15, 80).DragTo(15, 70).Release();
  std::vector<double> expected(20, D);
  std::fill(expected.begin(), expected.begin() + 10, 3.0);
  expected[15] = DW_NO_VALUE;
  const auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  ExpectValuesNear(changes[0].values, expected);
  EXPECT_EQ(track_.CallsNamed("GetGenerated").size(), 1u) << "one empty answer ends the fill";
  EXPECT_EQ(lane->generated_cache_[20], DONT_DATA_FILLED);
}

TEST_F(ValueShiftFixture, ShiftReadsNoFurtherThanTheCache) {
  auto lane = MakeShiftLane();
  std::fill(lane->generated_cache_.begin() + 90, lane->generated_cache_.end(), DONT_DATA_FILLED);
  // The selection runs on to tick 1500, but the data ends at coarse tick 100, so only 80 to 99 are
  // written. The emptied cache entries from 90 are filled on the way, giving 1.0 + 1.0 = 2.0
  // throughout.
  lane->set_selected_range({800, 1500});
  MouseGesture(*lane).Press(85, 90).DragTo(85, 80).Release();
  const auto changes = track_.CallsNamed("ChangeFrameParameterInCoarseTicks");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 80);
  ExpectValuesNear(changes[0].values, std::vector<double>(20, 2.0));
}

TEST_F(CurveLaneFixture, SelectionDragSetsTheOwnRangeAndBulkSelectionClearsIt) {
  auto lane = MakeLane(c0_setting);
  control_.quantization_.ticks = 0;
  control_.edit_tool_ = 0;
  // Dragging leftwards still yields an ordered range. No range exists yet, so tool 0 selects here,
  // whereas a press inside an existing selection shifts its values.
  MouseGesture(*lane).Press(60, 10).DragTo(40, 10).Release();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(400, 600));
  EXPECT_EQ(main_.lane_selected_range_, juce::Range<int>(400, 600));
  control_.edit_tool_ = 1;
  MouseGesture(*lane).Press(60, 10).Release();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(-1, -1));
  control_.edit_tool_ = 0;
  // A press alone already sets an empty range at the pressed tick, which differs from the (-1, -1)
  // of no selection.
  MouseGesture(*lane).Press(30, 10);
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(300, 300));
}

}  // namespace

namespace {

TEST_F(CurveLaneFixture, ReadOutFollowsThePenUntilTheRelease) {
  auto lane = MakeLane(c0_setting);
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  gesture.Press(20, 90).DragTo(30, 70);
  ASSERT_TRUE(lane->value_label().isVisible());
  // The pen ends at y 70, a value of 3.0, and the text is that value times the factor, rounded to
  // two decimals: 26.06dB. The label sits 20 pixels below the pointer.
  EXPECT_EQ(lane->value_label().getText(), juce::String(3.0 * 8.685889638065035, 2) + "dB");
  EXPECT_EQ(lane->value_label().getPosition(), juce::Point<int>(30, 90));
  gesture.Release();
  EXPECT_FALSE(lane->value_label().isVisible());

  control_.edit_tool_ = 4;
  MouseGesture(*lane).Press(20, 90).DragTo(30, 70);
  EXPECT_FALSE(lane->value_label().isVisible()) << "erasing shows no read-out";
}

TEST_F(CurveLaneFixture, EnabledLaneTakesBackTheLastSelectedRange) {
  auto lane = MakeLane(c0_setting);
  // JUCE reports enablement only when it changes, so the lane must be disabled before enabling it
  // can make it read the shared range.
  lane->setEnabled(false);
  main_.lane_selected_range_ = {200, 400};
  lane->setEnabled(true);
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(200, 400));
}

}  // namespace
