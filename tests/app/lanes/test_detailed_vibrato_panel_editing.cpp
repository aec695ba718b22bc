/*
 * Drives the detailed vibrato lane with simulated mouse, keyboard and clipboard input and compares
 * the writes that a fake track logs. A press opens a change buffer, drags fill it with coarse-tick
 * values, and its end sends one logged call holding the edited curve followed by its companion.
 * Kind 9 is the amplitude and kind 10 the frequency, and whichever is edited, the other is written
 * over the same span. The log and the user curves outlive a single gesture, so table-driven cases
 * clear or rebuild them before the next expectation.
 */
#include "tests/app/lanes/vibrato_lane_fixture.h"

namespace detailed_vibrato_editing {

// Two markers stand in for real values: D hands a tick back to the generated curve, as the plain
// eraser does, while R removes the vibrato there, as the eraser with Shift does.
constexpr double D = DW_DONT_OVERWRITE;
constexpr double R = DW_NO_VALUE;

// Parentheses select the count-and-value constructor; braces would be read as a list of two
// elements.
std::vector<double> Repeat(std::size_t n, double v) { return std::vector<double>(n, v); }

// The two runs of a logged paired change: the first `n` values are the edited curve's, the rest the companion's.
std::pair<std::vector<double>, std::vector<double>> Split(const FakeTrack::Call& call, std::size_t n) {
  // `n` must not exceed the number of logged values, since the iterators are not checked. A
  // companion of the wrong length shows up later, when the second run is compared.
  return {std::vector<double>(call.values.begin(), call.values.begin() + static_cast<std::ptrdiff_t>(n)),
          std::vector<double>(call.values.begin() + static_cast<std::ptrdiff_t>(n), call.values.end())};
}

// Ten ticks make one pixel and one coarse tick. An amplitude pixel is 4 cents and a frequency
// pixel 0.08 Hz, so a pen stroke from y 81 to y 61 climbs from 80 to 160 cents, and over coarse
// ticks 20 to 25 that is 16 cents per tick.
TEST_F(VibratoLaneFixture, StrokesWriteTheirBandWithTheOtherCurveAlongside) {
  struct Case {
    const char* name;
    int tool;
    int mods;
    float pressX, pressY, dragX, dragY;
    std::size_t kind;
    // First coarse tick written, which is the left end of the stroke even when it is drawn
    // leftwards: a press at 22 dragged to 18 starts at 18.
    int start;
    std::vector<double> values;
    // Expected other curve over the same ticks: the user's value where there is one, otherwise the
    // generated value, or the same marker when the stroke erases.
    std::vector<double> companion;
  };
  const Case cases[] = {
      {"pen on the amplitude", 2, 0, 20, 81, 25, 61, 9, 20, {80, 96, 112, 128, 144, 160}, Repeat(6, 6.0)},
      {"pen leftwards over the user's frequency", 2, 0, 22, 81, 18, 81, 9, 18, Repeat(5, 80.0),
       {6.8, 6.8, 6, 6, 6}},
      {"pen on the frequency", 2, 0, 20, 153, 23, 128, 10, 20, {6, 6 + 2.0 / 3, 6 + 4.0 / 3, 8}, Repeat(4, 48.0)},
      {"line with shift stays flat", 3, juce::ModifierKeys::shiftModifier, 60, 81, 64, 20, 9, 60, Repeat(5, 80.0),
       Repeat(5, 6.0)},
      {"clipped at coarse tick 0 keeps the slope", 2, 0, 5, 81, -5, 41, 9, 0, {160, 144, 128, 112, 96, 80},
       Repeat(6, 6.0)},
      {"clipped at the last coarse tick keeps the slope", 2, 0, 95, 81, 105, 41, 9, 95, {80, 96, 112, 128, 144},
       Repeat(5, 6.0)},
      {"eraser restores both curves", 4, 0, 20, 81, 23, 61, 9, 20, Repeat(4, D), Repeat(4, D)},
      {"eraser with shift removes both", 4, juce::ModifierKeys::shiftModifier, 20, 153, 22, 140, 10, 20,
       Repeat(3, R), Repeat(3, R)},
      {"draw tool with command erases", 2, juce::ModifierKeys::commandModifier, 20, 81, 22, 61, 9, 20, Repeat(3, D),
       Repeat(3, D)},
      {"selection tool with command draws", 0, juce::ModifierKeys::commandModifier, 20, 81, 21, 81, 9, 20,
       Repeat(2, 80.0), Repeat(2, 6.0)},
  };
  // Each committed stroke changes the user curves, so copies taken here are put back before every
  // case; otherwise a later companion would pick up values from an earlier row.
  const std::vector<double> amplitude = track_.UserCurve(9);
  const std::vector<double> frequency = track_.UserCurve(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.UserCurve(9) = amplitude;
    track_.UserCurve(10) = frequency;
    // Off-lane positions in the table stand for a display range wider than the data.
    main_.display_start_ = 0;
    main_.display_end_ = 1000;
    auto lane = MakeDetailedLane();
    control_.edit_tool_ = c.tool;
    float offset = 0.0f;
    // A pointer position beyond the lane needs a wider view. 1200 ticks over 120 px keep 10 ticks
    // per pixel, and the 10 px offset makes up for the view starting at -100: x -5 becomes pixel
    // 5, which is tick -50. The stroke then runs from 80 at coarse tick 5 to 240 at -5, and
    // cutting it at 0 leaves 160 there.
    if (c.dragX < 0 || c.dragX >= kWidth) {
      main_.display_start_ = -100;
      main_.display_end_ = 1100;
      lane->setBounds(0, 0, 120, kHeight);
      offset = 10.0f;
    }
    MouseGesture gesture(*lane, Mods(c.mods));
    gesture.Press(c.pressX + offset, c.pressY).DragTo(c.dragX + offset, c.dragY);
    // The buffer is inspected before the release because the release commits it.
    ASSERT_NE(lane->change_buffer(), nullptr);
    EXPECT_EQ(lane->change_buffer()->start_, c.start);
    ExpectValuesNear(lane->change_buffer()->values_, c.values);
    gesture.Release();
    const auto changes = VibratoChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, c.kind);
    EXPECT_EQ(changes[0].start, c.start);
    const auto [values, companion] = Split(changes[0], c.values.size());
    ExpectValuesNear(values, c.values);
    ExpectValuesNear(companion, c.companion);
    track_.calls_.clear();
  }
}

// A step is dropped as a whole when either of its ends has a value outside the band's range; it is
// not clamped to the edge.
TEST_F(VibratoLaneFixture, StepsWithAnEndOutsideTheRangeAreDropped) {
  control_.edit_tool_ = 2;
  auto lane = MakeDetailedLane();
  MouseGesture gesture(*lane);
  // The top pixel of the amplitude band is 400 cents, which lies outside [0, 400).
  gesture.Press(20.0f, 81.0f).DragTo(25.0f, 1.0f);
  EXPECT_FALSE(lane->change_buffer()->is_changed_);
  gesture.DragTo(25.0f, 61.0f);
  // Six values, coarse ticks 20 to 25, show that the dropped step did not move the stroke's last
  // point: this step still begins at the press.
  EXPECT_EQ(lane->change_buffer()->values_.size(), 6u);
  gesture.Release();
  EXPECT_EQ(VibratoChanges().size(), 1u);
  // The last pixel of the frequency band is 2.08 Hz, inside; a press on 10 Hz is not.
  MouseGesture top(*lane);
  top.Press(20.0f, 103.0f).DragTo(25.0f, 128.0f);
  EXPECT_FALSE(lane->change_buffer()->is_changed_);
  top.Release();
  // The count stays at one because a buffer without an accepted step writes nothing when it ends.
  EXPECT_EQ(VibratoChanges().size(), 1u);
}

// Pressing Alt during a stroke ends the current buffer, which commits it, and opens a new one that
// begins at the last point, so the drawn line has no break.
TEST_F(VibratoLaneFixture, AltMidStrokeCommitsAndContinuesJoined) {
  control_.edit_tool_ = 2;
  auto lane = MakeDetailedLane();
  MouseGesture gesture(*lane);
  gesture.Press(60.0f, 81.0f).DragTo(65.0f, 81.0f);
  lane->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::altModifier));
  ASSERT_NE(lane->change_buffer(), nullptr);
  EXPECT_TRUE(lane->change_buffer()->is_connect_);
  // The point is kept in ticks, not pixels: x 65 at 10 ticks per pixel.
  EXPECT_EQ(lane->change_buffer()->last_point_.x, 650.0);
  EXPECT_EQ(VibratoChanges().size(), 1u);
  gesture.WithMods(juce::ModifierKeys(juce::ModifierKeys::altModifier)).DragTo(70.0f, 81.0f).Release();
  EXPECT_EQ(VibratoChanges().size(), 2u);
  // One undo step per commit.
  EXPECT_TRUE(track_.undo_manager_.undo());
  EXPECT_TRUE(track_.undo_manager_.undo());
  // Coarse tick 62 belongs to the first half of the stroke, so it returns to D only once the
  // second undo has taken back the earlier commit.
  EXPECT_EQ(track_.UserCurve(9)[62], D);
}

// Calls the buffer directly to pin how the companion is built. A gap in the other curve is
// interpolated between real neighbours, or copies the one neighbour it has; with none it takes a
// default. A marker in the edited span is mirrored into the companion and cuts the gap off from
// values beyond it, as in {D, 100, 100, 100} over {6, R, R, 9}, which gives {D, 9, 9, 9}.
TEST_F(VibratoLaneFixture, ChangeParameterPairsTheCurves) {
  struct Case {
    const char* name;
    std::size_t kind;
    std::vector<double> span;
    std::vector<double> otherGenerated;
    // D and R both fall through to the generated value here: {7, D, R, D} over a generated 6 gives
    // {7, 6, 6, 6}.
    std::vector<double> otherUser;
    bool available;
    // Global amplitude and frequency settings behind the default. They count only while
    // `available` is true: a vif of 1.5 then gives 8 Hz, but with the parameters unavailable even
    // a vif of 3 leaves 6 Hz.
    double via, vif;
    // Edited values after clamping to 0 to 400 cents or 2 to 10 Hz. The run is shorter than `span`
    // when the other curve returns fewer values.
    std::vector<double> written;
    std::vector<double> companion;
  };
  const Case cases[] = {
      {"the other's user value, else its generated one", 9, Repeat(4, 100.0), {6, 6, 6, 6}, {7, D, R, D}, true, 1, 1,
       Repeat(4, 100.0), {7, 6, 6, 6}},
      {"clamped amplitude, markers mirrored", 9, {500, -5, D, R}, Repeat(4, 6.0), Repeat(4, D), true, 1, 1,
       {400, 0, D, R}, {6, 6, D, R}},
      {"clamped frequency", 10, {12, 1}, Repeat(2, 50.0), Repeat(2, D), true, 1, 1, {10, 2}, {50, 50}},
      {"gap between real values interpolated", 9, Repeat(6, 100.0), {4, R, R, R, 8, 8}, Repeat(6, D), true, 1, 1,
       Repeat(6, 100.0), {4, 5, 6, 7, 8, 8}},
      {"gap at the start before a real value", 9, Repeat(3, 100.0), {R, R, 8}, Repeat(3, D), true, 1, 1,
       Repeat(3, 100.0), {8, 8, 8}},
      {"gap after a marker before a real value", 9, {D, 100, 100, 100}, {6, R, R, 9}, Repeat(4, D), true, 1, 1,
       {D, 100, 100, 100}, {D, 9, 9, 9}},
      {"gap before a marker", 9, {100, 100, 100, R}, {5, R, R, 6}, Repeat(4, D), true, 1, 1, {100, 100, 100, R},
       {5, 5, 5, R}},
      {"gap at the end", 9, Repeat(3, 100.0), {5, R, R}, Repeat(3, D), true, 1, 1, Repeat(3, 100.0), {5, 5, 5}},
      {"whole span without frequency: global default", 9, Repeat(2, 100.0), {R, R}, Repeat(2, D), true, 1, 1.5,
       Repeat(2, 100.0), {8, 8}},
      {"whole span without amplitude: global default", 10, Repeat(2, 5.0), {R, R}, Repeat(2, D), true, 1, 1,
       Repeat(2, 5.0), {40, 40}},
      {"default without global parameters: amplitude", 10, Repeat(2, 5.0), {R, R}, Repeat(2, D), false, 1, 1,
       Repeat(2, 5.0), {200, 200}},
      {"default without global parameters: frequency", 9, Repeat(2, 5.0), {R, R}, Repeat(2, D), false, 3, 3,
       Repeat(2, 5.0), {6, 6}},
      {"gap at the end after a removal takes the default", 9, {R, 100, 100}, {6, R, R}, Repeat(3, D), true, 1, 1,
       {R, 100, 100}, {R, 6, 6}},
      {"short reads of the other curve cut the span", 9, Repeat(4, 100.0), {6, 6}, Repeat(4, D), true, 1, 1,
       Repeat(2, 100.0), {6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh track per case keeps curves, global parameters and logged calls from leaking into
    // the next row.
    FakeTrack track;
    track.data_size_ = 8;
    const std::size_t other = c.kind == 9 ? 10 : 9;
    track.generated_curves_[other] = c.otherGenerated;
    track.UserCurve(other) = c.otherUser;
    track.UserCurve(c.kind).assign(8, D);
    track.global_available_ = c.available;
    track.global_parameters_.setProperty(global_param_attributes[GLOBAL_VIBRATO_AMPLITUDE], c.via, nullptr);
    track.global_parameters_.setProperty(global_param_attributes[GLOBAL_VIBRATO_FREQUENCY], c.vif, nullptr);
    {
      // The enclosing block matters: the buffer writes when it is destroyed, so the log may be
      // read only after the block has closed.
      DetailedVibratoPanel::ChangeBuffer buffer(c.kind, track, track, juce::Time(), {0.0, 0.0}, Repeat(8, D), false);
      buffer.Change(0, c.span, {0.0, 0.0});
    }
    const auto changes = track.CallsNamed("ChangeFrameVibratoParameterInCoarseTicks");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, c.kind);
    EXPECT_EQ(changes[0].start, 0);
    const auto [written, companion] = Split(changes[0], c.written.size());
    ExpectValuesNear(written, c.written);
    ExpectValuesNear(companion, c.companion);
  }
  // A buffer without values writes nothing.
  FakeTrack track;
  track.data_size_ = 8;
  { DetailedVibratoPanel::ChangeBuffer buffer(9, track, track, juce::Time(), {0.0, 0.0}, Repeat(8, D), false); }
  EXPECT_TRUE(track.CallsNamed("ChangeFrameVibratoParameterInCoarseTicks").empty());
}

TEST_F(VibratoLaneFixture, ShiftingASelectionMovesItsValuesFromThePress) {
  control_.edit_tool_ = 0;
  auto lane = MakeDetailedLane();
  // The ticks fill the caches of generated values. The press below has to land on a known value
  // inside the selection, or the selection tool would start a new range instead of a shift.
  for (int i = 0; i < 10; ++i) lane->timerCallback();
  lane->set_selected_range({270, 370});

  MouseGesture shift(*lane);
  shift.Press(28.0f, static_cast<float>(AmplitudeY(48.0)));
  ASSERT_NE(lane->change_buffer(), nullptr);
  // 5 px up and then 10 px up: 40 cents from the press, not 60.
  const auto up = [](double pixels) { return static_cast<float>(AmplitudeY(48.0) - pixels); };
  shift.DragTo(28.0f, up(5.0)).DragTo(28.0f, up(10.0));
  // The selection covers coarse ticks 27 to 36. At 4 cents per pixel, 10 px raise 48 to 88, while
  // ticks 30 to 34, where the user removed the vibrato, stay removed.
  ExpectValuesNear(lane->change_buffer()->values_, {88, 88, 88, R, R, R, R, R, 88, 88});
  EXPECT_EQ(lane->change_buffer()->start_, 27);
  EXPECT_EQ(lane->value_label().getText(), "88.00Cent");
  // The frequency band under the pointer: a buffer of the amplitude band ignores it.
  shift.DragTo(28.0f, static_cast<float>(FrequencyY(4.0)));
  ExpectValuesNear(lane->change_buffer()->values_, {88, 88, 88, R, R, R, R, R, 88, 88});
  shift.DragTo(28.0f, static_cast<float>(AmplitudeY(48.0) - 10.0)).Release();
  const auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  const auto [values, companion] = Split(changes[0], 10);
  ExpectValuesNear(companion, {6, 6, 6, R, R, R, R, R, 6, 6});
  EXPECT_FALSE(lane->value_label().isVisible());
  // The selection goes to the vibrato range on release and comes back when the lane is enabled again.
  EXPECT_EQ(main_.vibrato_range_, juce::Range<int>(270, 370));
  lane->setEnabled(false);
  // Clearing the lane's own selection while it is disabled leaves the vibrato range as the one
  // source from which 100 to 200 can come back.
  lane->set_selected_range({-1, -1});
  main_.vibrato_range_ = {100, 200};
  lane->setEnabled(true);
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(100, 200));
}

TEST_F(VibratoLaneFixture, SelectionToolsSelectRanges) {
  auto lane = MakeDetailedLane();
  control_.edit_tool_ = 0;
  // Without quantization the ends stay where the pointer was, so x 20 and 40 give exactly 200 and
  // 400.
  control_.quantization_.ticks = 0;
  // The drag crosses from the amplitude band into the frequency band; a selection depends on x
  // alone.
  MouseGesture(*lane).Press(20.0f, 50.0f).DragTo(40.0f, 150.0f).Release();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(200, 400));
  EXPECT_EQ(main_.vibrato_range_, juce::Range<int>(200, 400));
  // The eraser with Command selects; the pen clears the selection.
  control_.edit_tool_ = 4;
  // Dragging leftwards still yields a range with its smaller end first.
  MouseGesture(*lane, Mods(juce::ModifierKeys::commandModifier)).Press(50.0f, 50.0f).DragTo(30.0f, 50.0f).Release();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(300, 500));
  control_.edit_tool_ = 2;
  MouseGesture(*lane).Press(50.0f, 50.0f).Release();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(-1, -1));
  // A popup click does nothing.
  control_.edit_tool_ = 0;
  MouseGesture(*lane, Mods(juce::ModifierKeys::rightButtonModifier)).Press(50.0f, 50.0f).DragTo(60.0f, 50.0f);
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(-1, -1));
}

TEST_F(VibratoLaneFixture, ClipboardCopiesPastesAndDeletesBothCurves) {
  auto lane = MakeDetailedLane();
  Clipboard clipboard;
  const auto content = [&] {
    int source = -1;
    juce::ValueTree tree;
    std::map<int, std::vector<double>> curves;
    clipboard.Get(source, tree, curves);
    return std::make_tuple(source, tree, curves);
  };
  // Seeds the clipboard with foreign content to show that copying without a selection leaves it
  // untouched.
  clipboard.Set(3, juce::ValueTree("ClipboardValue"), {{3, {1.0}}});
  lane->CopyData(clipboard);
  EXPECT_EQ(std::get<0>(content()), 3);

  // Both ends are divided by 10 and rounded down: 95 to 215 becomes coarse ticks 9 to 20, twelve
  // values. The user's values cover 10 to 19, so the outer two are D; the copy takes the user
  // curves, not the generated ones.
  lane->set_selected_range({95, 215});
  lane->CopyData(clipboard);
  const auto [source, tree, curves] = content();
  EXPECT_EQ(source, 8);
  EXPECT_TRUE(tree.hasType("ClipboardValue"));
  EXPECT_EQ(tree.getNumProperties(), 0);
  // In the clipboard the amplitude has key 4 and the frequency key 5, unlike the kinds 9 and 10
  // used for the track.
  ASSERT_EQ(curves.count(4), 1u);
  ASSERT_EQ(curves.count(5), 1u);
  ExpectValuesNear(curves.at(4), {D, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, D});
  ExpectValuesNear(curves.at(5), {D, 6.8, 6.8, 6.8, 6.8, 6.8, 6.8, 6.8, 6.8, 6.8, 6.8, D});

  // Paste by tick: at t / 10, cut at the end of the data; from the end on, nothing. Times before the song start
  // paste at its start.
  const TempoTrack& tempo = *track_.score_.tempo_track_;
  struct Case {
    int tick;
    int start;
    std::size_t count;
  };
  const Case cases[] = {{500, 50, 12}, {5, 0, 12}, {-1000, 0, 12}, {950, 95, 5}, {999, 99, 1}, {1000, -1, 0}};
  for (const Case& c : cases) {
    const double seconds = tempo.TicksToSeconds(c.tick);
    // Guards the table itself: a time must convert back to the intended tick, and a negative one
    // to 0, before the paste result means anything.
    ASSERT_EQ(tempo.SecondsToTicks(seconds), std::max(c.tick, 0));
    track_.calls_.clear();
    lane->PasteData(clipboard, seconds);
    const auto changes = VibratoChanges();
    if (c.start < 0) {
      EXPECT_TRUE(changes.empty()) << "tick " << c.tick;
      continue;
    }
    ASSERT_EQ(changes.size(), 1u) << "tick " << c.tick;
    EXPECT_EQ(changes[0].kind, 9u);
    EXPECT_EQ(changes[0].start, c.start);
    // Both curves go out in one call, hence twice the count. Pasting at tick 950 leaves room for
    // coarse ticks 95 to 99, so five of the twelve values survive.
    EXPECT_EQ(changes[0].values.size(), 2 * c.count);
    const auto count = static_cast<std::ptrdiff_t>(c.count);
    const auto written = track_.UserCurve(10).begin() + c.start;
    ExpectValuesNear(std::vector<double>(written, written + count),
                     std::vector<double>(curves.at(5).begin(), curves.at(5).begin() + count));
  }
  // Clips of other lanes are ignored.
  clipboard.Set(2, juce::ValueTree("ClipboardValue"), {{2, {1.0, 2.0}}});
  track_.calls_.clear();
  lane->PasteData(clipboard, 0.0);
  EXPECT_TRUE(VibratoChanges().empty());

  // Delete restores both curves over the selection's coarse ticks; cut copies first.
  lane->set_selected_range({100, 200});
  lane->CutData(clipboard);
  // The clipboard held source 2 just before, so 8 proves that the cut copied the selection.
  EXPECT_EQ(std::get<0>(content()), 8);
  auto changes = VibratoChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].start, 10);
  ExpectValuesNear(changes[0].values, Repeat(20, D));
  // Three ranges that delete nothing: one too short to span a coarse tick, one reaching past the
  // end of the data, which is refused rather than shortened as a paste is, and an empty one.
  for (const auto& range : {juce::Range<int>(100, 105), juce::Range<int>(900, 1010), juce::Range<int>(-1, -1)}) {
    track_.calls_.clear();
    lane->set_selected_range(range);
    lane->DeleteData();
    EXPECT_TRUE(VibratoChanges().empty());
  }
  lane->SelectAllData();
  EXPECT_EQ(lane->selected_range(), juce::Range<int>(0, 1000));
}

}  // namespace detailed_vibrato_editing
