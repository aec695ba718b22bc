// The instrument's block path with an editor and a command listener attached: the audio thread allocates
// nothing, waits on no lock, posts nothing and leaves the song's trees to the message thread, across the host's play, seek,
// loop, tempo change and stop, the editor's play and the preview keys.
#include <vector>

#include "tests/app/plugin_track/plugin_track_real_time_rig.h"
#include "tests/plugin/processor/plugin_processor_rig.h"

namespace dwtest {
namespace {

constexpr int BLOCKS_PER_STEP = 8;

using PluginRealTimeTest = TrackRealTimeTest<SingerPluginProcessor, TrackVariant::PLUGIN>;

TEST_F(PluginRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheEditorAttached) {
  MakeFrozenWithEditor();
  PlayAndStopOnce();

  ExpectStepsAllocateAndLockNothing(TransportAndPreviewSteps(), BLOCKS_PER_STEP,
                                    [&] { return BlockPostingNothing(); });
  // What the audio thread publishes reaches the listeners at the poll.
  processor_->PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  commands_.received.clear();
  Poll();
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION});
}

}  // namespace
}  // namespace dwtest
