// The instrument's block path with an editor and a command listener attached, over a frozen track and a live one:
// the audio thread allocates nothing, waits on no lock, posts nothing and leaves the song's trees to the message
// thread, across the host's play, seek, loop, tempo change and stop, the editor's play and the preview keys; where
// the host plays the song, every block sings.
#include <vector>

#include "tests/app/plugin_track/plugin_track_real_time_rig.h"
#include "tests/plugin/processor/plugin_processor_rig.h"

namespace dwtest {
namespace {

constexpr int BLOCKS_PER_STEP = 8;

class PluginRealTimeTest : public TrackRealTimeTest<SingerPluginProcessor, TrackVariant::PLUGIN>,
                           public ::testing::WithParamInterface<RealTimeSinging> {};

TEST_P(PluginRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheEditorAttached) {
  MakeWithEditor(GetParam());
  PlayAndStopOnce();

  ExpectStepsStayRealTime(TransportAndPreviewSteps(), BLOCKS_PER_STEP, [&] { return BlockThenPoll(); });
  if (GetParam() == RealTimeSinging::LIVE) {
    EXPECT_GT(FakeEngine::Get().InPlaceRenders(), 0) << "no block reached the engine";
  }
  // What the audio thread publishes reaches the listeners at the poll.
  processor_->PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  commands_.received.clear();
  Poll();
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION});
}

// Edits while the host plays: the blocks stay real-time and sing on.
TEST_P(PluginRealTimeTest, BlocksStayRealTimeWhileTheSongIsEditedAndRestored) {
  MakeWithEditor(GetParam());
  PlayAndStopOnce();
  ExpectStepsStayRealTime(EditingSteps(), BLOCKS_PER_STEP, [&] { return BlockThenPoll(); });
}

// The checks see what they look for: a message posted and a file written on the audio thread are counted, and
// neither on another thread.
TEST(RealTimeChecksTest, CountAPostAndAFileWriteMadeOnTheAudioThread) {
  const juce::File file = juce::File::createTempFile(".log");
  juce::FileOutputStream out(file);
  ASSERT_TRUE(out.openedOk());
  bool delivered = false;
  const AudioThreadWork work = EngineBlockOnAudioThread([&] {
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    out.writeText("a line", false, false, nullptr);
    out.flush();
  });
  EXPECT_EQ(work.posts, 1u);
  EXPECT_EQ(work.file_writes, 1u);
  DispatchPendingMessages();
  EXPECT_TRUE(delivered);
  const AudioThreadWork quiet = EngineBlockOnAudioThread([] {});
  EXPECT_EQ(quiet.posts + quiet.file_writes, 0u);
  file.deleteFile();
}

INSTANTIATE_TEST_SUITE_P(Tracks, PluginRealTimeTest,
                         ::testing::Values(RealTimeSinging::FROZEN, RealTimeSinging::LIVE), RealTimeSingingName);

}  // namespace
}  // namespace dwtest
