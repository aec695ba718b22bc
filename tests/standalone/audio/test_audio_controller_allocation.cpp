#include <functional>
#include <memory>
#include <vector>

#include "app/document/host_tags.h"
#include "app/symbols/tool_bar_info_values.h"
#include "standalone/arrangement/singer_editor.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_lock_counter.h"

namespace dwtest {
namespace {

TEST_F(ControllerTest, PlayingBlocksAllocateNothingAfterWarmUp) {
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, "a.wav", 48000, 96000)));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, "b.flac", 44100, 88200)));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  Sing(2, voice);
  Sing(3, voice);
  controller_->SetState(2, ITrackControl::MUTE);
  DispatchPendingMessages();
  controller_->GetSingerProcessor(3)->GetSinger()->StartFreezing();
  DispatchMessagesUntil([this] { return !controller_->IsFreezing(3); });
  ASSERT_TRUE(controller_->IsFreezed(3));

  controller_->TransportPlay(true, juce::dontSendNotification);
  for (int i = 0; i < 20; ++i) Block();
  juce::AudioProcessor& post = *controller_->GetGraph().getNodes()[1]->getProcessor();
  std::size_t allocations = 0;
  buffer_.setSize(2, 512);
  for (int i = 0; i < 100; ++i) {
    SetPostProcessorParameter(post, 1, PAN_NORMALIZER, -1.0 + i / 50.0);
    buffer_.clear();
    AllocationCounter counter;
    controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 512));
    allocations += counter.Calls();
  }
  EXPECT_EQ(allocations, 0u);
}

// The standalone with a play listener, a singer track's editor and a command listener attached: across play,
// seek, loop, stop, a tempo change and the preview keys, the device's blocks allocate nothing, wait on no lock
// and post nothing; positions and play states reach the listeners from the message thread's polls.
TEST_F(ControllerTest, NoticePathsAllocateNothingWithEveryListenerAndEditorAttached) {
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  // Frozen tracks read their files: the blocks hold the controller's and the nodes' own work.
  const auto freeze = [this] {
    for (int track = 0; track < 2; ++track) {
      controller_->GetSingerProcessor(track)->GetSinger()->StartFreezing();
      DispatchMessagesUntil([this, track] { return !controller_->IsFreezing(track); });
      ASSERT_TRUE(controller_->IsFreezed(track));
    }
  };
  for (int track = 0; track < 2; ++track) {
    Sing(track, voice);
    DispatchPendingMessages();
  }
  freeze();
  SingerProcessor& edited = *controller_->GetSingerProcessor(0);
  auto editor = std::make_unique<SingerEditor>(edited, edited.GetCommandManager(), edited.GetTransport());
  SingerProcessor& listened = *controller_->GetSingerProcessor(1);
  RecordingCommands commands;
  listened.AddCommandListener(&commands);
  RecordingPlayListener plays;
  controller_->AddPlayControlListener(&plays);

  // JUCE's graph takes each node's callback lock around the node's block: those are JUCE's own.
  std::vector<const void*> callbackLocks;
  for (const juce::AudioProcessorGraph::Node* node : controller_->GetGraph().getNodes())
    callbackLocks.push_back(&node->getProcessor()->getCallbackLock());
  const auto block = [this, &callbackLocks] {
    return WorkOnAudioThread(
        [this] {
          buffer_.setSize(2, 256, false, false, true);
          buffer_.clear();
          controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 256));
        },
        callbackLocks);
  };
  // The main component's and the editors' timers.
  const auto poll = [&] {
    controller_->PollPlayPosition();
    edited.DeliverPublishedCommands();
    listened.DeliverPublishedCommands();
    DispatchPendingMessages();
  };
  // Warm-up: one play and stop.
  controller_->TransportPlay(true, juce::sendNotification);
  for (int i = 0; i < 4; ++i) {
    block();
    poll();
  }
  controller_->TransportPlay(false, juce::sendNotification);
  block();
  poll();

  juce::MidiKeyboardState& keys = edited.GetKeyboardState();
  juce::UndoManager& undo = controller_->GetUndoManager();
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"play", [&] { controller_->TransportPlay(true, juce::sendNotification); }},
      {"seek", [&] { controller_->SetPlayPosition(2.0); }},
      {"loop", [&] {
         controller_->SetLoopRange({2.0, 2.02});
         controller_->TransportLoop(true, juce::sendNotification);
       }},
      {"key pressed while playing", [&] { keys.noteOn(1, 60, 1.0f); }},
      {"stop", [&] {
         controller_->TransportLoop(false, juce::sendNotification);
         controller_->TransportPlay(false, juce::sendNotification);
       }},
      {"tempo typed while stopped", [&] {
         undo.beginNewTransaction("Change Tempo");
         ASSERT_TRUE(ToolBarInfoValues::ApplyTypedTempo(*edited.GetSinger(), 0, "96").isValid());
         DispatchPendingMessages();
         // The new tempo ends both freezes; frozen again, the blocks hold only the controller's and nodes' work.
         freeze();
       }},
      {"play after the tempo change", [&] { controller_->TransportPlay(true, juce::sendNotification); }},
      {"stop again", [&] { controller_->TransportPlay(false, juce::sendNotification); }},
      {"preview key down", [&] { keys.noteOn(1, 64, 1.0f); }},
      {"preview key up", [&] { keys.noteOff(1, 64, 0.0f); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    std::size_t allocations = 0;
    std::size_t locks = 0;
    for (int i = 0; i < 8; ++i) {
      plays.events.clear();
      commands.received.clear();
      const AudioThreadWork work = block();
      allocations += work.allocations;
      locks += work.blocking_locks;
      EXPECT_TRUE(plays.events.isEmpty()) << "told from the audio thread";
      EXPECT_TRUE(commands.received.empty()) << "posted from the audio thread";
      poll();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u) << "blocking lock acquisitions on the audio thread";
  }
  // A played block's position reaches the listeners at the next poll.
  controller_->TransportPlay(true, juce::dontSendNotification);
  block();
  plays.events.clear();
  poll();
  EXPECT_EQ(plays.events.size(), 1);
  EXPECT_TRUE(plays.events[0].startsWith("position "));
  controller_->TransportPlay(false, juce::dontSendNotification);
  controller_->RemovePlayControlListener(&plays);
  listened.RemoveCommandListener(&commands);
  editor.reset();
}

}  // namespace
}  // namespace dwtest
