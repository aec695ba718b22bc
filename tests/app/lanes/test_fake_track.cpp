/*
 * Checks the fake track that the lane and panel tests build on, so that their recorded calls and
 * undo steps can be relied upon. Edits go through an undo manager with a named step each, and a
 * refused call is logged but leaves no step.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "tests/support/dw_fake_track.h"

namespace {

TEST(FakeTrack, MarksChangeTheScoreAsUndoableSteps) {
  FakeTrack track;
  ASSERT_TRUE(track.AddMark(TempoTrack::CreateTempoMark(1920, 90.0), false));
  EXPECT_EQ(track.undo_manager_.getUndoDescription(), "Add Tempo");
  int index = -1;
  // The lookup also fills index, which the delete below needs.
  EXPECT_DOUBLE_EQ(static_cast<double>(track.score_.tempo_track_->GetEvent(1920, index)[ATTRIBUTE_TEMPO]), 90.0);
  ASSERT_TRUE(track.DeleteMark(index, TAG_SOUND, false));
  EXPECT_EQ(track.undo_manager_.getUndoDescription(), "Delete Tempo");
  EXPECT_TRUE(track.undo_manager_.undo());
  EXPECT_DOUBLE_EQ(static_cast<double>(track.score_.tempo_track_->GetEvent(1920, index)[ATTRIBUTE_TEMPO]), 90.0);
  // An empty change is turned down.
  EXPECT_FALSE(track.ChangeMarks({}, {}, false));
}

TEST(FakeTrack, RefusedCallsAreLoggedAndChangeNothing) {
  FakeTrack track;
  track.generated_times_ = {0.1, 0.2, 0.3, 0.4, 0.5};
  std::vector<double> timing;
  track.GetElapsedTimeParameter(timing, false);
  EXPECT_EQ(timing, track.generated_times_) << "the user timing starts as the generated one";
  // Refusal is chosen by method name and lasts until the set is cleared.
  track.refused_ = {"ChangeElapsedTimeParameter"};
  EXPECT_FALSE(track.ChangeElapsedTimeParameter({0.15}, 0));
  EXPECT_EQ(track.CallsNamed("ChangeElapsedTimeParameter").size(), 1u);
  EXPECT_FALSE(track.undo_manager_.canUndo());
  track.refused_.clear();
  EXPECT_TRUE(track.ChangeElapsedTimeParameter({0.15}, 0));
  EXPECT_EQ(track.undo_manager_.getUndoDescription(), "Change Timing");
  // Two values from index 4 would need six times, and there are five.
  EXPECT_FALSE(track.ChangeElapsedTimeParameter({0.15, 0.2}, 4)) << "past the end";

  track.data_size_ = 3;
  std::vector<double> curve;
  track.GetFrameParameterInCoarseTicks(7, curve, false, 0, -1, false);
  EXPECT_EQ(curve, std::vector<double>(3, -2e10));
  track.GetFrameParameterInCoarseTicks(11, curve, false, 0, -1, false);
  // The vector still held three values from the call before, so an empty result shows that it was
  // cleared.
  EXPECT_TRUE(curve.empty()) << "kind 11 has no user curve";
  EXPECT_FALSE(track.ChangeFrameParameterInCoarseTicks(11, {1.0}, 0));
}

}  // namespace
