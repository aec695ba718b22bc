// The instrument's block path with an editor and a command listener attached: the audio thread allocates
// nothing, waits on no lock, posts nothing and leaves the song's trees to the message thread, across the host's play, seek,
// loop, tempo change and stop, the editor's play and the preview keys.
#include <memory>
#include <vector>

#include "app/plugin_track/singer_plugin_editor.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_real_time_steps.h"

namespace dwtest {
namespace {

constexpr int BLOCK = 256;
constexpr int BLOCKS_PER_STEP = 8;

class PluginRealTimeTest : public PluginProcessorTest {
 protected:
  void SetUp() override {
    PluginProcessorTest::SetUp();
    host_.setIsPlaying(false);
    MoveHostTo(0);
    host_.setBpm(120.0);
  }

  // A frozen track with its editor open. It reads its file: the blocks hold the processor's own work and no
  // fake engine's records.
  void MakeFrozenWithEditor() {
    MakeSinging();
    FreezeOn(*singer_, std::vector<float>(static_cast<size_t>(8 * RATE), 0.25f));
    editor_ = std::make_unique<SingerPluginEditor>(*processor_);
  }
  void TearDown() override {
    editor_.reset();
    DispatchPendingMessages();
    PluginProcessorTest::TearDown();
  }

  // One host block on an audio thread of its own, the host's transport moving on while it plays; what it did
  // there.
  AudioThreadWork Block() {
    play_head_.position = host_;
    const AudioThreadWork work = WorkOnAudioThread([this] {
      buffer_.setSize(2, BLOCK, false, false, true);
      buffer_.clear();
      juce::MidiBuffer midi;
      processor_->processBlock(buffer_, midi);
    });
    if (host_.getIsPlaying()) MoveHostTo(*host_.getTimeInSamples() + BLOCK);
    return work;
  }

  void MoveHostTo(std::int64_t samples) {
    host_.setTimeInSamples(samples);
    host_.setTimeInSeconds(static_cast<double>(samples) / RATE);
  }

  // The editor's timer turn after a block.
  void Poll() {
    processor_->DeliverPublishedCommands();
    DispatchPendingMessages();
  }

  juce::AudioPlayHead::PositionInfo host_;
  std::unique_ptr<SingerPluginEditor> editor_;
};

TEST_F(PluginRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheEditorAttached) {
  MakeFrozenWithEditor();
  // Warm-up: one play and stop of the host.
  host_.setIsPlaying(true);
  for (int i = 0; i < 4; ++i) {
    Block();
    Poll();
  }
  host_.setIsPlaying(false);
  Block();
  Poll();

  juce::MidiKeyboardState& keys = processor_->GetKeyboardState();
  const std::vector<RealTimeStep> steps = {
      {"host plays", [&] { host_.setIsPlaying(true); MoveHostTo(static_cast<std::int64_t>(2 * RATE)); }},
      {"host seeks", [&] { MoveHostTo(static_cast<std::int64_t>(4 * RATE)); }},
      {"host loops back", [&] { MoveHostTo(static_cast<std::int64_t>(2 * RATE)); }},
      {"host changes tempo", [&] { host_.setBpm(90.0); }},
      {"key pressed while playing", [&] { keys.noteOn(1, 60, 1.0f); }},
      {"host stops", [&] { host_.setIsPlaying(false); }},
      {"preview key down", [&] { keys.noteOn(1, 64, 1.0f); }},
      {"preview key up", [&] { keys.noteOff(1, 64, 0.0f); }},
      {"editor plays", [&] { processor_->GetPluginStatus().SetToPlayModeFromEditor(); }},
      {"editor stops", [&] { processor_->GetPluginStatus().StopFromEditor(); }},
  };
  ExpectStepsAllocateAndLockNothing(steps, BLOCKS_PER_STEP, [&] {
    commands_.received.clear();
    const AudioThreadWork work = Block();
    EXPECT_TRUE(commands_.received.empty()) << "posted from the audio thread";
    Poll();
    return work;
  });
  // What the audio thread publishes reaches the listeners at the poll.
  processor_->PublishCommand(ProcessorCommandIDs::UPDATE_POSITION);
  commands_.received.clear();
  Poll();
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION});
}

}  // namespace
}  // namespace dwtest
