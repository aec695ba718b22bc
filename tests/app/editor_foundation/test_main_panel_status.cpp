/*
 * Checks two notification paths that panels share. MainPanelStatus starts with its selections at
 * (-1, -1) and tells its listeners about a collective range only when the value differs from the
 * stored one. PlayPositionBroadcaster passes a position to the listeners still registered. Small
 * recorders collect what arrives, so the tests can count calls as well as compare values.
 */
#include "app/editor_foundation/main_panel_status.h"

#include <gtest/gtest.h>

#include "app/editor_foundation/play_position_broadcaster.h"
#include "tests/app/editor_foundation/range_recorder.h"

namespace {

TEST(MainPanelStatus, StartsWithNothingSelected) {
  const MainPanelStatus status;
  EXPECT_EQ(status.display_start_, 0);
  EXPECT_EQ(status.display_end_, 0);
  EXPECT_EQ(status.lane_selected_range_, juce::Range<int>(-1, -1));
  EXPECT_EQ(status.vibrato_range_, juce::Range<int>(-1, -1));
  EXPECT_EQ(status.collective_selected_range_, juce::Range<int>(-1, -1));
}

TEST(MainPanelStatus, TellsEveryListenerOnceOfANewBulkRangeAndNobodyOfTheSame) {
  MainPanelStatus status;
  RangeRecorder first;
  RangeRecorder second;
  status.collective_selected_range_listeners_.add(&first);
  status.collective_selected_range_listeners_.add(&second);

  // The stored range is already (-1, -1), so setting it again is no change and must stay silent
  // even with listeners attached.
  status.SetCollectiveSelectedRangeX({-1, -1});
  EXPECT_TRUE(first.seen.empty());

  status.SetCollectiveSelectedRangeX({1920, 2880});
  status.SetCollectiveSelectedRangeX({1920, 2880});
  for (const RangeRecorder* recorder : {&first, &second}) {
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0], juce::Range<int>(1920, 2880));
  }
  EXPECT_EQ(status.collective_selected_range_, juce::Range<int>(1920, 2880));
}

struct PositionRecorder : PlayPositionListener {
  std::vector<double> positions;
  void PlayPositionChanged(double seconds) override { positions.push_back(seconds); }
  void UpdatePluginState() override {}
};

// Derives from the broadcaster so that a test can send a position through the inherited listener
// list.
struct Transport : PlayPositionBroadcaster {
  void Move(double seconds) {
    play_position_listeners_.call([seconds](PlayPositionListener& l) { l.PlayPositionChanged(seconds); });
  }
};

TEST(PlayPositionBroadcaster, ReachesOnlyRegisteredListeners) {
  Transport transport;
  PositionRecorder kept;
  PositionRecorder removed;
  transport.AddPlayPositionListener(&kept);
  transport.AddPlayPositionListener(&removed);
  // Both recorders were added first, so an empty list afterwards shows that the removal itself
  // worked.
  transport.RemovePlayPositionListener(&removed);
  transport.Move(1.5);
  EXPECT_EQ(kept.positions, std::vector<double>{1.5});
  EXPECT_TRUE(removed.positions.empty());
}

}  // namespace
