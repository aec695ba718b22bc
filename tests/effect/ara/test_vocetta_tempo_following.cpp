/*
 * Drives a track through a fake host and checks how the host's tempo map reaches the track's
 * singer as tempo marks. The tests usually add a musical context first and the track second, so
 * the track has a map to read as soon as it exists, and then change the map or remove contexts.
 * Results are read from the marks, the singer's undo history, the recorded commands and the
 * breadcrumbs. Host and recorders belong to the fixture, so a test clears or measures them just
 * before the step it judges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/effect/ara/region_sequence_rig.h"

namespace dwtest {
namespace {

using Marks = std::vector<std::pair<int, double>>;
using Entries = std::vector<dwara::ARAContentTempoEntry>;

// An action whose undo runs `during` while the undo manager is undoing.
class ActionRunningOnUndo : public juce::UndoableAction {
 public:
  explicit ActionRunningOnUndo(std::function<void()> during) : during_(std::move(during)) {}
  bool perform() override { return true; }
  // Returns true whatever the callback did, because JUCE clears the whole undo history when an
  // action's undo fails.
  bool undo() override {
    during_();
    return true;
  }

 private:
  std::function<void()> during_;
};

TEST_F(RegionSequenceTest, TheHostsTempoEntriesBecomeTheSongsTempoMarks) {
  struct Case {
    const char* name;
    Entries entries;
    Marks marks;
  };
  const Case cases[] = {
      {"one span", {{0.0, 0.0}, {2.0, 4.0}}, {{0, 120.0}}},
      {"two spans, the last entry closes", {{0.0, 0.0}, {2.0, 4.0}, {3.0, 8.0}}, {{0, 120.0}, {3840, 240.0}}},
      {"half a tick rounds away from zero", {{0.0, 0.0078125}, {1.0, 1.0078125}}, {{8, 60.0}}},
      {"a negative clock becomes 0", {{0.0, -0.0078125}, {1.0, 0.9921875}}, {{0, 60.0}}},
      {"the later of two marks on one clock wins", {{0.0, 0.0}, {0.5, 0.0002}, {1.5, 2.0002}}, {{0, 120.0}}},
      {"a span without time gives no mark", {{0.0, 0.0}, {0.0, 4.0}, {2.0, 8.0}}, {{3840, 120.0}}},
      {"a clock past the int range gives no mark", {{0.0, 3.0e6}, {1.0, 3.0e6 + 1.0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new host, since a track keeps following the first context it found and
    // would ignore a later case's entries.
    host_ = std::make_unique<AraTestHost>(controller_);
    host_->AddContext(c.entries);
    VocettaRegionSequence& track = AddTrack();
    EXPECT_EQ(MarksOf(track), c.marks);
  }
}

TEST_F(RegionSequenceTest, EachChangedTempoMapIsOneUndoStepAndAnUnchangedOneNone) {
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  juce::UndoManager& undo = singer.GetUndoManager();
  // Counted after the track is set up, so steps left by the setup do not matter.
  const int steps = undo.getUndoDescriptions().size();

  host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}, {2.0, 6.0}});
  EXPECT_EQ(MarksOf(track), (Marks{{0, 240.0}, {3840, 120.0}}));
  EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1);
  EXPECT_EQ(undo.getUndoDescription(), "Change Mark");
  host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}, {2.0, 6.0}});
  EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 1);

  // Fewer than two entries take every mark away in one step; with none left nothing more happens.
  host_->ChangeTempoMap(context, {{0.0, 0.0}});
  EXPECT_TRUE(MarksOf(track).empty());
  EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 2);
  host_->ChangeTempoMap(context, {});
  EXPECT_EQ(undo.getUndoDescriptions().size(), steps + 2);
  EXPECT_FALSE(track.IsSuspended());
}

TEST_F(RegionSequenceTest, OneUndoBringsBackTheMarksTimingAndCurves) {
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  SingFakeScore(singer);
  const int ticks = singer.GetSynthesizedDataSizeInCoarseTicks();
  // With no ticks the curve written next would be empty and the comparison after the undo would
  // prove nothing.
  ASSERT_GT(ticks, 0);
  ASSERT_TRUE(singer.ChangeFrameParameterInCoarseTicks(7, std::vector<double>(static_cast<size_t>(ticks), 0.5), 0));
  std::vector<double> timing;
  singer.GetElapsedTimeParameter(timing, false);
  const Marks marks = MarksOf(track);
  const auto curves = singer.frame_parameter_changes_;

  host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}});
  // Guards against an empty success: the marks must really have moved from 120 to 240, which puts
  // clock 3840 at 1 s instead of 2 s, before the undo can be said to restore anything.
  ASSERT_NE(MarksOf(track), marks);
  ASSERT_TRUE(singer.Undo());
  EXPECT_EQ(MarksOf(track), marks);
  EXPECT_EQ(singer.frame_parameter_changes_, curves);
  std::vector<double> timingAfter;
  singer.GetElapsedTimeParameter(timingAfter, false);
  EXPECT_EQ(timingAfter, timing);
}

TEST_F(RegionSequenceTest, ARefusedStepIsReportedLeavesTheMarksAndResumesRendering) {
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  juce::UndoManager& undo = singer.GetUndoManager();
  // A transaction of its own makes the later undo revert just this action. The undo manager owns
  // the action, and its callback refers to locals of this test, so the undo has to run before the
  // test returns.
  undo.beginNewTransaction("Other");
  undo.perform(new ActionRunningOnUndo([&] {
    // The undo manager refuses every new action while it undoes.
    host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}});
  }));
  const Marks marks = MarksOf(track);
  const size_t from = Breadcrumbs().size();
  undo.undo();
  EXPECT_EQ(MarksOf(track), marks);
  const auto problems = ProblemsSince(from);
  EXPECT_EQ(std::count(problems.begin(), problems.end(),
                       std::pair<std::string, std::string>{"Problem", "Failed to update tempo marks"}),
            1);
  EXPECT_FALSE(track.IsSuspended());
  // Suspensions are counted, so the refused path must release as many as it took; one left over
  // would keep rendering stopped.
  EXPECT_EQ(track.GetRenderSuspension().GetCount(), 0);
}

TEST_F(RegionSequenceTest, TheFirstContextStaysFollowedUntilAnyContextIsRemoved) {
  FakeMusicalContext& first = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  FakeMusicalContext& second = host_->AddContext({{0.0, 0.0}, {1.0, 4.0}});
  EXPECT_EQ(track.GetMusicalContext(), &first);
  EXPECT_EQ(MarksOf(track), (Marks{{0, 120.0}}));

  // Destroying a context it does not follow changes nothing.
  track.willDestroyMusicalContext(&second);
  EXPECT_EQ(track.GetMusicalContext(), &first);

  // Unlike the direct call above, a removal by the host makes the track let go of the first
  // context too, although that one still exists.
  host_->RemoveContext(second);
  EXPECT_EQ(track.GetMusicalContext(), nullptr);
  EXPECT_FALSE(first.hasListener(&track));
  EXPECT_EQ(MarksOf(track), (Marks{{0, 120.0}}));  // the marks stay as they were

  commands_.received.clear();
  // With nothing followed, the track adopts the next context added and takes its map at once: 4
  // quarters in 4 s give 60.
  FakeMusicalContext& third = host_->AddContext({{0.0, 0.0}, {4.0, 4.0}});
  EXPECT_EQ(track.GetMusicalContext(), &third);
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED});
  EXPECT_EQ(MarksOf(track), (Marks{{0, 60.0}}));

  // Losing the followed context is announced as well, so an open editor unlocks its tempo lane.
  commands_.received.clear();
  host_->RemoveContext(third);
  EXPECT_EQ(track.GetMusicalContext(), nullptr);
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::MUSICAL_CONTEXT_CHANGED});
}

TEST_F(RegionSequenceTest, WithTempoSyncOffTheHostsChangesWaitUntilItIsOnAgain) {
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  track.SetTempoSync(false);
  host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}});
  EXPECT_EQ(MarksOf(track), (Marks{{0, 120.0}}));
  track.SetTempoSync(true);
  // The marks are checked after both calls, so this test does not settle whether switching sync on
  // applies the waiting map by itself.
  track.UpdateTempo();
  EXPECT_EQ(MarksOf(track), (Marks{{0, 240.0}}));
}

TEST_F(RegionSequenceTest, ATempoChangeUnfreezesAFrozenTrack) {
  FakeMusicalContext& context = host_->AddContext({{0.0, 0.0}, {2.0, 4.0}});
  VocettaRegionSequence& track = AddTrack();
  TestSinger& singer = SingerOf(track);
  Freeze(track);
  // Delivers what freezing has queued before the recorder is cleared, so those commands cannot mix
  // with the ones the tempo change causes.
  DispatchPendingMessages();
  commands_.received.clear();
  host_->ChangeTempoMap(context, {{0.0, 0.0}, {1.0, 4.0}});
  DispatchPendingMessages();
  EXPECT_EQ(singer.GetFreezeState(), 0);
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::TRACK_UNLOCKED});
}

}  // namespace
}  // namespace dwtest
