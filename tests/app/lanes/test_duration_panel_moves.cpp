/*
 * Drives the duration lane with simulated mouse gestures and checks how phoneme and state
 * boundaries are found, dragged and committed. Hovering chooses a boundary, a press opens a change
 * buffer for it, drags recompute its times within the limits set by its neighbours, and the end of
 * the buffer writes the changed span once. Times are a flat list with five states per phoneme, so
 * indices 4, 9, 14 and so on are phoneme ends. The lane caches these times, so a test that alters
 * the track under an existing lane must clear the cache first.
 */
#include "tests/app/lanes/duration_lane_fixture.h"

namespace {

using Role = DurationPanel::Role;

// Command turns the selecting tools into movers, the movers into erasers and the eraser into a
// selector. A tool number without a role stays without one under Command.
TEST_F(DurationLaneFixture, ToolsSwapRolesUnderCommand) {
  struct Case {
    int tool;
    Role plain, command;
  };
  const Case cases[] = {
      {0, Role::kSelection, Role::kMove}, {1, Role::kBulkSelection, Role::kMove}, {2, Role::kMove, Role::kErase},
      {3, Role::kMove, Role::kErase},     {4, Role::kErase, Role::kSelection},    {5, Role::kSelection, Role::kMove},
      {7, Role::kNone, Role::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(DurationPanel::ToolRole(c.tool, false), c.plain);
    EXPECT_EQ(DurationPanel::ToolRole(c.tool, true), c.command);
  }
}

TEST_F(DurationLaneFixture, CursorShowsWhetherABoundaryCanBeGrabbed) {
  auto lane = MakeLane();
  // Sends a mouse-enter with or without Command, which is how the lane learns the modifier state
  // in this test.
  const auto enter = [&](bool command) {
    lane->mouseEnter(MakeMouseEvent(*lane, {0, 0},
                                    command ? Mods(juce::ModifierKeys::commandModifier) : juce::ModifierKeys(), {0, 0},
                                    juce::Time(), false));
  };
  control_.edit_tool_ = 2;
  enter(false);
  MouseGesture(*lane).MoveTo(X(0.70), 10);
  EXPECT_TRUE(lane->getMouseCursor() == lane->pen_cursor_) << "far from a phoneme end";
  MouseGesture(*lane).MoveTo(X(0.40), 10);
  EXPECT_TRUE(lane->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
  enter(true);
  EXPECT_TRUE(lane->getMouseCursor() == lane->erasor_cursor_);
  // No event follows the tool change: the cursor is worked out when asked for, from the current
  // tool and the Command state remembered from the last enter. Command with the eraser selects,
  // hence the normal cursor.
  control_.edit_tool_ = 4;
  EXPECT_TRUE(lane->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

// The pointer at 0.37 s lies between a state end at 0.36 s (index 8) and the end of its phoneme at
// 0.40 s (index 9). Which one wins depends on whether state ends are candidates at that height.
TEST_F(DurationLaneFixture, HoverPicksTheNearestCandidateBoundary) {
  auto lane = MakeLane();
  struct Case {
    const char* name;
    // State ends become candidates only when their lines are shown and the pointer is above the
    // bottom 40 px of the 120 px lane.
    bool stateLines;
    int tool;
    float x, y;
    bool near;
    size_t index;
    int phoneme;  // -1: left as it was
    const char* tooltip;
  };
  const Case cases[] = {
      {"state lines hidden: phoneme ends only", false, 2, X(0.37), 10, true, 9, 1, "0.40sec"},
      {"state lines shown: every boundary", true, 2, X(0.37), 10, true, 8, 0, "0.36sec"},
      {"bottom 40 px: phoneme ends only", true, 2, X(0.37), 80, true, 9, 1, "0.40sec"},
      {"far from every phoneme end", false, 2, X(0.70), 10, false, 0, -1, ""},
      {"the last time is no candidate", false, 2, X(1.80), 10, false, 0, -1, ""},
      {"no tooltip without a moving tool", false, 0, X(0.40), 10, true, 9, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowStateLines(*lane, c.stateLines);
    control_.edit_tool_ = c.tool;
    MouseGesture(*lane).MoveTo(c.x, c.y);
    EXPECT_EQ(lane->is_near_boundary(), c.near);
    // Without a near boundary the hover index has no meaning for the case, so it is compared only
    // after a hit.
    if (c.near) {
      EXPECT_EQ(lane->hover_index(), c.index);
    }
    if (c.phoneme >= 0) {
      EXPECT_EQ(lane->is_phoneme_grab(), c.phoneme == 1);
    }
    EXPECT_EQ(lane->getTooltip(), c.tooltip);
  }
}

// Either limit is enough. Zoomed in, 35 ticks count although they span more than 15 px; zoomed out
// to 200 ticks per pixel, 1000 ticks count because they are just 5 px.
TEST_F(DurationLaneFixture, NearMeansWithinFortyTicksOrFifteenPixels) {
  struct Case {
    const char* name;
    int start, end;
    double boundary, ticksAway;
    bool near;
  };
  // The ends of "k" and "pau" are at ticks 768 and 2496; the last time is no candidate.
  const Case cases[] = {
      {"zoomed in, 35 ticks is 18 px", 700, 1084, 768, 35, true},
      {"zoomed in, 45 ticks is 28 px", 700, 1084, 768, 45, false},
      {"zoomed out, 1000 ticks is 5 px", 0, 48000, 2496, 1000, true},
      {"zoomed out, 3010 ticks is 15.05 px", 0, 48000, 2496, 3010, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_.display_start_ = c.start;
    main_.display_end_ = c.end;
    auto lane = MakeLane();
    // Inverse of the lane's mapping over its 240 px. In the zoomed-out rows the pointer lies to
    // the right of the last candidate, so no other boundary can be nearer.
    const double x = (c.boundary + c.ticksAway - c.start) * 240.0 / (c.end - c.start);
    MouseGesture(*lane).MoveTo(static_cast<float>(x), 10);
    EXPECT_EQ(lane->is_near_boundary(), c.near);
  }
}

TEST_F(DurationLaneFixture, HoverStopsAtTheFirstFartherCandidate) {
  // Out-of-order user times: the end of "k" lies before the end of "sil", so the walk stops there and never
  // reaches the end of "a" under the pointer.
  track_.user_times_ = kGenerated;
  // From the pointer at 1.00 s, the end of "sil" at 0.20 is 0.80 s away and this one 0.98 s. The
  // distance grows, which ends the search early; it relies on the times being in ascending order.
  track_.user_times_[9] = 0.02;
  auto lane = MakeLane();
  MouseGesture(*lane).MoveTo(X(1.00), 10);
  EXPECT_FALSE(lane->is_near_boundary());

  // The generated and the user times are shortened together so that the two lists keep the same
  // length.
  track_.user_times_ = std::vector<double>(kGenerated.begin(), kGenerated.begin() + 5);
  track_.generated_times_ = track_.user_times_;
  auto shortLane = MakeLane();
  MouseGesture(*shortLane).MoveTo(X(0.20), 10);
  EXPECT_FALSE(shortLane->is_near_boundary()) << "fewer than six times have no phoneme candidates";
}

// A state end moves alone and is held 5 ms inside its neighbours: between 0.24 and 0.32 s the
// boundary can reach 0.245 to 0.315.
TEST_F(DurationLaneFixture, StateMoveKeepsFiveMillisecondsFromItsNeighbours) {
  auto lane = MakeLane();
  ShowStateLines(*lane, true);
  control_.edit_tool_ = 2;
  struct Case {
    const char* name;
    float dragX;
    double time;
  };
  const Case cases[] = {
      {"free", X(0.30), 0.30},
      {"stops 5 ms after the previous end", X(0.20), 0.245},
      {"stops 5 ms before the next end", X(0.40), 0.315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.calls_.clear();
    MouseGesture gesture(*lane);
    // The move must come before the press, because the press grabs the boundary that hovering has
    // chosen.
    gesture.MoveTo(X(0.28), 10);
    ASSERT_EQ(lane->hover_index(), 6u);
    gesture.Press(X(0.28), 10).DragTo(c.dragX, 10);
    ASSERT_NE(lane->change_buffer(), nullptr);
    // `times_` holds the whole timing, so it is indexed like the track, whereas the commit below
    // carries the single changed value.
    EXPECT_NEAR(lane->change_buffer()->times_[6], c.time, 1e-9);
    EXPECT_TRUE(lane->value_label().isVisible());
    EXPECT_EQ(lane->value_label().getText(), juce::String(c.time, 2) + "sec");
    // The label follows the pointer even when the boundary has stopped at its limit.
    EXPECT_EQ(lane->value_label().getPosition(), juce::Point<int>(juce::roundToInt(c.dragX), 30));
    gesture.Release();
    EXPECT_FALSE(lane->value_label().isVisible());
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].start, 6);
    ExpectValuesNear(Changes()[0].values, {c.time});
    // The undo brings back the starting times, and clearing the lane's cache makes it fetch them
    // again; both are needed before the next case.
    track_.undo_manager_.undo();
    lane->ClearElapsedTimes();
  }

  // Neighbours closer than 10 ms leave no place strictly between them.
  track_.user_times_ = kGenerated;
  // The limits would be 0.283 from the left and 0.277 from the right, an empty interval, so the
  // drag changes nothing and the release writes nothing.
  track_.user_times_[5] = 0.278;
  track_.user_times_[7] = 0.282;
  lane->ClearElapsedTimes();
  track_.calls_.clear();
  MouseGesture gesture(*lane);
  gesture.MoveTo(X(0.28), 10).Press(X(0.28), 10).DragTo(X(0.30), 10);
  EXPECT_FALSE(lane->change_buffer()->is_changed_);
  gesture.Release();
  EXPECT_TRUE(Changes().empty());
}

// Moving the end of a phoneme stretches its five states and squeezes those of the next, keeping
// their proportions. The neighbouring ends at 0.20 and 1.00 s stay put.
TEST_F(DurationLaneFixture, PhonemeMoveRescalesTheStatesOfBothPhonemes) {
  auto lane = MakeLane();
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  gesture.MoveTo(X(0.40), 100).Press(X(0.40), 100).DragTo(X(0.60), 100);
  ASSERT_NE(lane->change_buffer(), nullptr);
  // w = (0.6 - 0.2) / (0.4 - 0.2) = 2 before the boundary, v = (1.0 - 0.6) / (1.0 - 0.4) = 2/3 after it.
  const std::vector<double> moved(kMoved.begin() + 5, kMoved.begin() + 14);
  ExpectValuesNear(lane->change_buffer()->values_, moved);
  // The time label belongs to state moves; a phoneme move does not show it.
  EXPECT_FALSE(lane->value_label().isVisible());
  gesture.Release();
  ASSERT_EQ(Changes().size(), 1u);
  EXPECT_EQ(Changes()[0].start, 5);
  ExpectValuesNear(Changes()[0].values, moved);
  EXPECT_EQ(track_.undo_manager_.getUndoDescription(), "Change Timing");
  ExpectValuesNear(track_.user_times_, kMoved);
}

// Five states of at least 5 ms each need 25 ms, so the boundary stays between 0.20 + 0.025 and
// 1.00 - 0.025.
TEST_F(DurationLaneFixture, PhonemeMoveStopsTwentyFiveMillisecondsFromTheNeighbouringEnds) {
  auto lane = MakeLane();
  control_.edit_tool_ = 2;
  struct Case {
    const char* name;
    double to, end;
  };
  const Case cases[] = {{"after the phoneme's start", 0.10, 0.225}, {"before the next phoneme's end", 1.20, 0.975}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseGesture gesture(*lane);
    gesture.MoveTo(X(0.40), 100).Press(X(0.40), 100).DragTo(X(c.to), 100);
    // The values start at index 5, so element 4 is the dragged boundary, index 9.
    EXPECT_NEAR(lane->change_buffer()->values_[4], c.end, 1e-9);
    gesture.Release();
    track_.undo_manager_.undo();
    lane->ClearElapsedTimes();
  }
}

// When a state is shorter than 5 ms, 5 ms per state are set aside first and the rest of the
// phoneme is scaled. The 4 ms state becomes 0.004 * 1.375 + 0.005 = 0.0105 s, which takes its end
// from 0.26 to 0.2705.
TEST_F(DurationLaneFixture, ShortStatesRescaleOverTwentyFiveMillisecondsLessEachStepFromTheLast) {
  track_.user_times_ = kGenerated;
  track_.user_times_[6] = 0.244;  // the second state of "k" lasts 4 ms
  auto lane = MakeLane();
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane);
  gesture.MoveTo(X(0.40), 100).Press(X(0.40), 100).DragTo(X(0.50), 100);
  // w = (0.5 - 0.2 - 0.025) / 0.2 = 1.375, each state 5 ms longer; after: v = 0.5 / 0.6.
  ExpectValuesNear(lane->change_buffer()->values_,
                   {0.26, 0.2705, 0.38, 0.44, 0.50, 0.50 + 0.1 / 1.2, 0.50 + 0.2 / 1.2, 0.75, 0.75 + 0.1 / 1.2});
  // The second drag rescales what the first produced, not the times at the press: the short state
  // is 10.5 ms by now, so plain scaling applies and gives 8.75 ms. The result of a gesture
  // therefore depends on the steps it took.
  gesture.DragTo(X(0.45), 100);
  // No state is short any more: w = 0.25 / 0.3 from the shown states.
  const std::vector<double> step(lane->change_buffer()->values_.begin(), lane->change_buffer()->values_.begin() + 5);
  ExpectValuesNear(step, {0.25, 0.25875, 0.35, 0.40, 0.45});
}

TEST_F(DurationLaneFixture, PhonemeMoveWithoutRoomIsIgnored) {
  struct Case {
    const char* name;
    std::vector<double> times;
    float x;
  };
  std::vector<double> squeezed = kGenerated;
  // Ten states within 40 ms, from 0.20 to 0.24 s: less than the 25 ms that each of the two
  // phonemes needs.
  const double inner[] = {0.204, 0.208, 0.212, 0.216, 0.22, 0.224, 0.228, 0.232, 0.236, 0.24};
  std::copy(std::begin(inner), std::end(inner), squeezed.begin() + 5);
  std::vector<double> empty = kGenerated;
  // "k" gets no length at all, and the scale factor divides by the old length, so such a phoneme
  // must be turned away before anything is computed.
  std::fill(empty.begin() + 5, empty.begin() + 10, 0.20);
  const Case cases[] = {
      {"both phonemes within 50 ms", squeezed, X(0.22)},
      {"a phoneme of no length", empty, X(0.20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.user_times_ = c.times;
    track_.calls_.clear();
    auto lane = MakeLane();
    control_.edit_tool_ = 2;
    MouseGesture gesture(*lane);
    gesture.MoveTo(c.x, 100).Press(c.x, 100);
    ASSERT_NE(lane->change_buffer(), nullptr);
    // Drags in both directions, as neither side may offer a way out.
    gesture.DragTo(c.x + 20, 100).DragTo(c.x - 20, 100);
    EXPECT_FALSE(lane->change_buffer()->is_changed_);
    ExpectValuesNear(lane->change_buffer()->times_, c.times);
    gesture.Release();
    EXPECT_TRUE(Changes().empty());
  }
}

TEST_F(DurationLaneFixture, PressOnATimingThatShrankMakesNoMove) {
  struct Case {
    const char* name;
    bool stateLines;
    float x, y;
  };
  const Case cases[] = {{"phoneme end", false, X(1.30), 100}, {"state end", true, X(1.70), 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ends with a shortened timing, so the full one has to be restored before
    // the new lane hovers.
    track_.generated_times_ = kGenerated;
    track_.user_times_.clear();
    auto lane = MakeLane();
    ShowStateLines(*lane, c.stateLines);
    control_.edit_tool_ = 2;
    MouseGesture gesture(*lane);
    gesture.MoveTo(c.x, c.y);
    ASSERT_TRUE(lane->is_near_boundary());
    // An undo brings back a shorter timing, which the lane fetches again at the press.
    track_.generated_times_.resize(20);
    track_.user_times_.clear();
    lane->ClearElapsedTimes();
    gesture.Press(c.x, c.y).DragTo(c.x - 5, c.y).Release();
    EXPECT_EQ(lane->change_buffer(), nullptr);
    EXPECT_TRUE(Changes().empty());
  }
}

// A phoneme move at index i spans i - 4 to i + 4, so index 9 needs 14 times; a state move needs
// just its own index.
TEST_F(DurationLaneFixture, ChangeBufferCommitsOnlyASpanInsideItsTiming) {
  struct Case {
    const char* name;
    bool phoneme;
    size_t index, size;
    bool valid;
  };
  const Case cases[] = {
      {"phoneme span inside", true, 9, 14, true},
      {"phoneme span past the end", true, 9, 13, false},
      {"state at the last index", false, 11, 12, true},
      {"state past the end", false, 12, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_.calls_.clear();
    {
      DurationPanel::ChangeBuffer buffer(track_, c.phoneme, c.index, juce::Time(), std::vector<double>(c.size, 0.5));
      EXPECT_EQ(buffer.is_valid_, c.valid);
      // Set by hand so that the destructor has a reason to commit; what decides then is whether
      // the span is valid.
      buffer.is_changed_ = true;
    }
    EXPECT_EQ(Changes().size(), c.valid ? 1u : 0u);
  }
}

// A buffer belongs to one gesture, told apart by the time of its press. A drag whose press time is
// 2000 instead of 1000 ends the old buffer, and its own position is not applied: the commit holds
// the move to 0.60 s, not to 0.50 s.
TEST_F(DurationLaneFixture, AStepOfANewGestureCommitsTheOldOne) {
  auto lane = MakeLane();
  control_.edit_tool_ = 2;
  MouseGesture gesture(*lane, {}, juce::Time(1000));
  gesture.MoveTo(X(0.40), 100).Press(X(0.40), 100).DragTo(X(0.60), 100);
  lane->UpdateChangeBuffer(MakeMouseEvent(*lane, {X(0.50), 100}, Mods(juce::ModifierKeys::leftButtonModifier),
                                          {X(0.40), 100}, juce::Time(2000), true));
  EXPECT_EQ(lane->change_buffer(), nullptr);
  ASSERT_EQ(Changes().size(), 1u);
  ExpectValuesNear(Changes()[0].values, std::vector<double>(kMoved.begin() + 5, kMoved.begin() + 14));
}

// Mode 1 shows the edited time, mode 3 the difference from the generated one, mode 2 both, and
// mode 0 nothing. With no difference, mode 2 drops the bracket and mode 3 shows zero without a
// sign.
TEST_F(DurationLaneFixture, TimeLabelFollowsTheDisplayMode) {
  auto lane = MakeLane();
  struct Case {
    int mode;
    double edited;
    const char* text;
  };
  const Case cases[] = {
      {1, 1.25, "1.25sec"},  {2, 1.25, "(+0.25)1.25sec"}, {3, 1.25, "+0.25sec"}, {2, 0.75, "(-0.25)0.75sec"},
      {3, 0.75, "-0.25sec"}, {2, 1.00, "1.00sec"},        {3, 1.00, "0.00sec"},  {0, 1.25, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Config::GetInstance().SetDisplayModeOfNumericalValues(c.mode);
    // The lane takes up the new mode on a look-and-feel change, so the setting has to be made
    // first.
    lane->sendLookAndFeelChange();
    EXPECT_EQ(lane->GetTimeLabelString(1.00, c.edited), c.text);
  }
}

TEST_F(DurationLaneFixture, LaneWithoutExtentPaintsNothingAndIgnoresTheMouse) {
  struct Case {
    const char* name;
    int width, start, end;
  };
  const Case cases[] = {{"zero width", 0, -8, 3832}, {"initial view", 240, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lane = MakeLane();
    control_.edit_tool_ = 2;
    MouseGesture gesture(*lane);
    // Hovers while the lane still has a usable size and view, so a boundary is already chosen when
    // the extent disappears. The press has to be refused because of the missing extent, not for
    // want of a boundary.
    gesture.MoveTo(X(0.40), 100);
    lane->setSize(c.width, 120);
    main_.display_start_ = c.start;
    main_.display_end_ = c.end;
    const juce::Image image = PaintLane(*lane);
    for (int x = 0; x < image.getWidth(); x += 3) ASSERT_EQ(image.getPixelAt(x, 60).getAlpha(), 0);
    gesture.Press(X(0.40), 100).DragTo(X(0.60), 100);
    EXPECT_EQ(lane->change_buffer(), nullptr);
    gesture.Release();
    EXPECT_TRUE(Changes().empty());
  }
}

}  // namespace
