#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/document/host_tags.h"
#include "app/symbols/tool_bar_info_values.h"
#include "standalone/arrangement/singer_editor.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_real_time_steps.h"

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

// The standalone with a play listener, a singer track's editor and a command listener attached, over frozen tracks
// and live ones: across play, seek, loop, stop, a tempo change, edits of the song and its voice, a new device rate and
// the preview keys, the device's blocks allocate nothing, wait on no lock and post nothing, and sing where the song
// is played; positions and play states reach the listeners from the message thread's polls.
class ControllerRealTimeTest : public ControllerTest, public ::testing::WithParamInterface<RealTimeSinging> {};

TEST_P(ControllerRealTimeTest, NoticePathsAllocateNothingWithEveryListenerAndEditorAttached) {
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  // Frozen tracks read their files: the blocks hold the controller's and the nodes' own work. Live ones sing from
  // the engine once their voice's check is through.
  const bool frozen = GetParam() == RealTimeSinging::FROZEN;
  const auto freeze = [this, frozen] {
    for (int track = 0; track < 2; ++track) {
      if (!frozen) continue;
      controller_->GetSingerProcessor(track)->GetSinger()->StartFreezing();
      DispatchMessagesUntil([this, track] { return !controller_->IsFreezing(track); });
      ASSERT_TRUE(controller_->IsFreezed(track));
    }
  };
  for (int track = 0; track < 2; ++track) {
    Sing(track, voice);
    DispatchPendingMessages();
    if (frozen) continue;
    DispatchMessagesUntil(
        [this, track] { return !controller_->GetSingerProcessor(track)->GetSinger()->IsCheckingVoiceHash(); });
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
  // Where the notes sing at 120 and at 96 beats a minute, in seconds.
  const juce::Range<double> sung{2.5, 3.0};
  // The position the last poll reported since the last step, and whether the transport plays.
  double reported = -1.0;
  bool playing = false;
  const auto block = [&] {
    RealTimeBlock played;
    played.sings = playing && sung.contains(reported) && sung.contains(reported + 256 / 48000.0);
    played.work = EngineBlockOnAudioThread(
        [this] {
          buffer_.setSize(2, 256, false, false, true);
          buffer_.clear();
          controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 256));
        },
        callbackLocks);
    played.sound.assign(buffer_.getReadPointer(0), buffer_.getReadPointer(0) + 256);
    return played;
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
  const auto play = [&](bool on) {
    controller_->TransportPlay(on, juce::sendNotification);
    playing = on;
  };
  std::vector<RealTimeStep> steps = {
      {"play", [&] { play(true); }},
      {"seek", [&] { controller_->SetPlayPosition(2.0); }},
      {"seek into the second note", [&] { controller_->SetPlayPosition(2.6); }},
      {"loop", [&] {
         controller_->SetLoopRange({2.0, 2.02});
         controller_->TransportLoop(true, juce::sendNotification);
       }},
      {"key pressed while playing", [&] { keys.noteOn(1, 60, 1.0f); }},
      {"stop", [&] {
         controller_->TransportLoop(false, juce::sendNotification);
         play(false);
       }},
      {"tempo typed while stopped", [&] {
         undo.beginNewTransaction("Change Tempo");
         ASSERT_TRUE(ToolBarInfoValues::ApplyTypedTempo(*edited.GetSinger(), 0, "96").isValid());
         DispatchPendingMessages();
         // The new tempo ends both freezes; frozen again, the blocks hold only the controller's and nodes' work.
         freeze();
       }},
      {"play after the tempo change", [&] {
         controller_->SetPlayPosition(2.6);
         play(true);
       }},
      {"seek into the second note again", [&] { controller_->SetPlayPosition(2.6); }},
  };
  for (RealTimeStep& step : SongEditingSteps<Singer>(*edited.GetSinger(), 1, Note(4800, 960, "lo"),
                                                    VoiceRecord("b.voice"), DispatchMessagesUntil)) {
    steps.push_back(std::move(step));
  }
  const std::vector<RealTimeStep> rest = {
      {"stop again", [&] { play(false); }},
      {"device changes its rate", [&] {
         controller_->PrepareToPlay(512, 44100.0);
         DispatchPendingMessages();
         // A freeze made at another rate ends; frozen again, the blocks hold only the controller's and nodes' work.
         freeze();
       }},
      {"play at the new rate", [&] {
         controller_->SetPlayPosition(2.6);
         play(true);
       }},
      {"stop at the new rate", [&] { play(false); }},
      {"preview key down", [&] { keys.noteOn(1, 64, 1.0f); }},
      {"preview key up", [&] { keys.noteOff(1, 64, 0.0f); }},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());
  // A block is judged once a poll after the step has reported where it plays.
  for (RealTimeStep& step : steps) {
    step.act = [act = step.act, &reported] {
      act();
      reported = -1.0;
    };
  }
  ExpectStepsStayRealTime(steps, 8, [&] {
    plays.events.clear();
    commands.received.clear();
    RealTimeBlock played = block();
    played.told = static_cast<std::size_t>(plays.events.size()) + commands.received.size();
    poll();
    for (const juce::String& event : plays.events) {
      if (event.startsWith("position ")) {
        reported = event.fromFirstOccurrenceOf("position ", false, false).getDoubleValue();
      }
    }
    return played;
  });
  if (!frozen) {
    EXPECT_GT(FakeEngine::Get().InPlaceRenders(), 0) << "no block reached the engine";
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

INSTANTIATE_TEST_SUITE_P(Tracks, ControllerRealTimeTest,
                         ::testing::Values(RealTimeSinging::FROZEN, RealTimeSinging::LIVE), RealTimeSingingName);

}  // namespace
}  // namespace dwtest
