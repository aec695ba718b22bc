#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_lock_counter.h"

namespace dwtest {
namespace {

using Type = ITrackControl::TrackType;

std::int64_t Position(AudioController& controller) {
  HostAudioPlayHead& head = controller.GetPlayHead();
  const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
  return head.position_;
}

bool Silent(const std::vector<float>& block) {
  for (float value : block) {
    if (value != 0.0f) return false;
  }
  return true;
}

TEST_F(ControllerTest, TracksAreNamedByTypeAndNumbersRestartOnlyAfterAReset) {
  controller_->CreateInitialTrack();
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1"}));
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());
  for (const int index : {0, 1}) {
    ITrackControl::TrackInfo info;
    ASSERT_TRUE(controller_->GetTrackInfo(index, info));
    EXPECT_EQ(info.selected, index == 0) << "the new singer track alone starts selected";
  }
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1", "Singer2", "Singer3"}));
  ASSERT_TRUE(controller_->DeleteTrack(3));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  EXPECT_EQ(Names().back(), "Singer4");

  controller_->ResetAudioState();
  EXPECT_EQ(controller_->GetNumTracks(), 0);
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());
  controller_->CreateInitialTrack();
  EXPECT_EQ(Names(), (std::vector<juce::String>{"Singer1", "Audio1"}));
}

TEST_F(ControllerTest, AddTrackRefusesTypesWithoutAProcessorAndBadIndices) {
  Prepare();
  controller_->CreateInitialTrack();
  struct Case {
    const char* name;
    int type;
    int index;
  };
  const Case cases[] = {{"reserved type", 1, -1}, {"unknown type", 3, -1}, {"below -1", 0, -2}, {"past the end", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(controller_->AddTrack(static_cast<Type>(c.type), true, c.index, {}));
    EXPECT_EQ(controller_->GetNumTracks(), 2);
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
  }
  EXPECT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, 2, {})) << "the end appends";
}

TEST_F(ControllerTest, AudioTrackWithAFileGetsOneEventThatOneUndoRemovesWithIt) {
  Prepare();
  const std::string path = WriteSoundFile(temp_, "a.wav", 48000, 4800);
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, path));
  ASSERT_EQ(controller_->GetNumEvents(0), 1);
  ITrackControl::EventInfo info;
  ASSERT_TRUE(controller_->GetEventInfo(0, 0, info));
  EXPECT_EQ(info.offset, 0.0);
  EXPECT_EQ(info.path, juce::String(path));
  ASSERT_TRUE(controller_->GetUndoManager().undo());
  EXPECT_EQ(controller_->GetNumTracks(), 0);
  EXPECT_FALSE(controller_->GetUndoManager().canUndo());
}

TEST_F(ControllerTest, ConnectingBeforeTheDeviceStartsWarnsOnce) {
  const juce::File log = juce::File(temp_.Path().string()).getChildFile("crash.log");
  SentryWrapperOptions options;
  options.temporary_root = juce::File(temp_.Path().string());
  options.log_file = std::make_unique<juce::FileLogger>(log, "", 0);
  RecordedSentryWrapper made = MakeStartedSentryWrapper(std::move(options));
  reporter_ = std::move(made.client);
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  const std::vector<CrashReportCall> messages = made.calls->Calls("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].values, (std::vector<std::string>{"warning", "audio", "I/O node is invalid."}));
  EXPECT_TRUE(log.loadFileAsString().contains("[WARN] audio : I/O node is invalid."));
}

class GraphTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Prepare();
    path_ = WriteSoundFile(temp_, "event.wav", 48000, 48000);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, path_));
  }
  std::string path_;
};

TEST_F(GraphTest, EventsReachTheOutputAndStatesSilenceWithoutDisconnecting) {
  controller_->SetState(1, ITrackControl::MUTE);
  controller_->SetState(2, ITrackControl::MUTE);
  controller_->TransportPlay(true, juce::dontSendNotification);
  EXPECT_FALSE(Silent(Block(0)));
  EXPECT_FALSE(Silent(Block(1)));
  const int connections = OutputConnections();
  EXPECT_EQ(connections, 6);
  for (const auto state : {ITrackControl::MUTE, ITrackControl::SILENCED_BY_SOLO}) {
    SCOPED_TRACE(state);
    controller_->SetState(0, state);
    EXPECT_TRUE(Silent(Block(0)));
    EXPECT_TRUE(controller_->GetTrackNode(0)->isBypassed());
    EXPECT_EQ(OutputConnections(), connections);
  }
  controller_->SetState(0, ITrackControl::SOLO);
  EXPECT_FALSE(Silent(Block(0)));
  controller_->GetUndoManager().perform(new ChangeVolAction(*controller_, 0, 0.0, -100.0));
  Block();
  for (float value : Block()) ASSERT_LT(std::abs(value), 1e-4f);
}

TEST_F(GraphTest, ExclusiveConnectionSilencesTheOthersUntilAllAreConnectedAgain) {
  controller_->SetState(2, ITrackControl::MUTE);
  const size_t connections = controller_->GetGraph().getConnections().size();
  controller_->ConnectAudioNodes(0, false);
  EXPECT_EQ(controller_->GetGraph().getConnections().size(), connections) << "connecting twice adds nothing";

  controller_->ConnectAudioNodes(1, true);
  EXPECT_EQ(OutputConnections(), 2);
  EXPECT_TRUE(controller_->GetTrackNode(0)->isBypassed());
  EXPECT_FALSE(controller_->GetTrackNode(1)->isBypassed());
  EXPECT_TRUE(controller_->GetTrackNode(2)->isBypassed());
  for (int i = 0; i < 3; ++i) controller_->ConnectAudioNodes(i, false);
  EXPECT_EQ(OutputConnections(), 6);
  EXPECT_FALSE(controller_->GetTrackNode(0)->isBypassed());
  EXPECT_FALSE(controller_->GetTrackNode(1)->isBypassed());
  EXPECT_TRUE(controller_->GetTrackNode(2)->isBypassed()) << "muted stays bypassed";
  EXPECT_EQ(controller_->GetTrackNode(2)->getProcessor()->getBypassParameter(), nullptr);
}

TEST_F(ControllerTest, LoopWrapsOneBlockAfterPassingTheEnd) {
  Prepare();
  controller_->SetPlayPosition(1.0);
  controller_->SetLoopRange({1.0, 2.0});
  controller_->TransportLoop(true, juce::dontSendNotification);
  controller_->TransportPlay(true, juce::dontSendNotification);
  while (Position(*controller_) < 96000) Block();
  EXPECT_EQ(Position(*controller_), 96128);
  Block();
  EXPECT_EQ(Position(*controller_), 48000);
}

TEST_F(ControllerTest, LoopOverAnEmptyRangeKeepsAdvancing) {
  Prepare();
  controller_->SetLoopRange({0.0, 0.0});
  controller_->TransportLoop(true, juce::dontSendNotification);
  controller_->TransportPlay(true, juce::dontSendNotification);
  for (int i = 0; i < 3; ++i) Block();
  EXPECT_EQ(Position(*controller_), 1536);
}

TEST_F(ControllerTest, SuspendedGraphLeavesTheBufferAndStillAdvances) {
  Prepare();
  controller_->TransportPlay(true, juce::dontSendNotification);
  controller_->GetGraph().suspendProcessing(true);
  buffer_.setSize(2, 512);
  for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill(buffer_.getWritePointer(c), 0.3f, 512);
  controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, 512));
  EXPECT_EQ(buffer_.getSample(1, 511), 0.3f);
  EXPECT_EQ(Position(*controller_), 512);
  controller_->GetGraph().suspendProcessing(false);
}

// The arrangement reads the loop range and the play state as it scrolls, zooms and follows the play position, and
// a saved project's transport is read from the play head: device blocks that come meanwhile sing on, each from
// where the last one ended.
TEST_F(ControllerTest, DeviceBlocksSingOnWhileTheMessageThreadReadsTheTransport) {
  PlayTheSongInALoop();

  {
    const BlockingLockCounter locks;
    EXPECT_EQ(controller_->GetLoopRange(), juce::Range<double>(1.0, 4.0));
    EXPECT_TRUE(controller_->IsPlaying());
    EXPECT_EQ(locks.Calls(), 0u) << "the readers take no lock a device block takes";
  }
  const std::int64_t start = Position(*controller_);
  std::vector<std::vector<float>> blocks;
  {
    const std::lock_guard<PluginStatus::Mutex> reading(controller_->GetPlayHead().mutex_);
    std::thread device([&] {
      for (int i = 0; i < 3; ++i) blocks.push_back(Block());
    });
    device.join();
  }
  EXPECT_EQ(Position(*controller_), start + 3 * 512) << "the position moves on by each block";
  ASSERT_EQ(blocks.size(), 3u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Silent(blocks[i]));
    if (i > 0) {
      EXPECT_NE(blocks[i], blocks[i - 1]) << "no block repeats the one before";
    }
  }
}

// The device runs at a rate other than the track's first one before the track comes in, and prepares again at the
// same rate after it, which prepares no node again: the voice loaded while it runs must bring the track's engine to
// the device's rate. An engine left at a lower rate fills the start of each block and leaves its end silent.
TEST_F(ControllerTest, AVoiceLoadedWhileTheDeviceRunsSingsWholeBlocksAtTheDevicesRate) {
  PlayTheSongInALoop(96000.0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::vector<float> block = Block();
    EXPECT_FALSE(Silent({block.begin() + 384, block.end()})) << "the block's last quarter sings";
  }
}

// A play listener that takes its time (the arrangement redraws, the main component posts) holds no device block
// back: blocks that run on another thread while it is told sing and move the position on, but for the one after a
// seek, which fades the old place out and leaves the position to the next.
TEST_F(ControllerTest, DeviceBlocksSingOnWhileThePlayListenersAreTold) {
  PlayTheSongInALoop();

  struct BlockingListener : AudioController::PlayControlListener {
    explicit BlockingListener(std::function<void()> runBlock) : run_block(std::move(runBlock)) {}
    void PlayPositionChanged(double) override { run_block(); }
    void LoopStateChanged(bool) override { run_block(); }
    void PlayStateChanged(bool) override { run_block(); }
    std::function<void()> run_block;
  };
  juce::StringArray failures;
  juce::String step;
  BlockingListener listener([&] {
    const std::int64_t before = Position(*controller_);
    std::vector<float> block;
    std::thread device([&] { block = Block(); });
    device.join();
    const std::int64_t moved = step == "set position" ? 0 : 512;
    if (Position(*controller_) != before + moved) failures.add(step + ": the position moved by " + juce::String(Position(*controller_) - before));
    if (Silent(block)) failures.add(step + ": the block was silent");
  });
  controller_->AddPlayControlListener(&listener);
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"set position", [&] { controller_->SetPlayPosition(2.2); }},
      {"loop", [&] { controller_->TransportLoop(true, juce::sendNotification); }},
      {"play", [&] { controller_->TransportPlay(true, juce::sendNotification); }},
      {"loop range", [&] { controller_->SetLoopRange({2.4, 2.4}); }},
  };
  for (const auto& [name, run] : steps) {
    step = name;
    run();
  }
  controller_->RemovePlayControlListener(&listener);
  EXPECT_EQ(failures.joinIntoString("; "), "");
}

// The project's marks change around every other singer track; a track that its freeze render holds back stays
// held until the render ends.
TEST_F(ControllerTest, AMarkChangeOnAnotherTrackKeepsAFreezingTrackHeldBack) {
  Prepare();
  ASSERT_TRUE(controller_->AddTrack(Type::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(Type::SINGER, true, -1, {}));
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  Sing(1, voice);
  SingerProcessor& freezing = *controller_->GetSingerProcessor(1);
  // As the engine's worker does when the track's freeze render begins.
  freezing.GetSinger()->GetTrackListener()->FreezeBegan();
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(voice.createCopy(), nullptr);
  state.appendChild(DocumentState(1).getChildWithName(TAG_SONG).createCopy(), nullptr);
  bool replaced = false;
  controller_->GetSingerProcessor(0)->ImportStateInformation(state, false, true, replaced);
  EXPECT_TRUE(freezing.isSuspended()) << "the freeze still renders";
  freezing.GetSinger()->GetTrackListener()->FreezeEnded();
  EXPECT_FALSE(freezing.isSuspended());
  DispatchPendingMessages();
}

TEST_F(ControllerTest, TransportEdgeCases) {
  Prepare();
  RecordingPlayListener listener;
  controller_->AddPlayControlListener(&listener);
  struct Case {
    const char* name;
    std::function<void(AudioController&)> setup;
    std::function<void(AudioController&)> act;
    juce::StringArray events;
    std::int64_t position;
  };
  const auto playFrom3 = [](AudioController& c) {
    c.SetPlayPosition(3.0);
    c.TransportPlay(true, juce::dontSendNotification);
    std::lock_guard<PluginStatus::Mutex> lock(c.GetPlayHead().mutex_);
    c.GetPlayHead().position_ = 5 * 48000;
  };
  const Case cases[] = {
      {"stop returns to the start", [&](AudioController& c) { Config::GetInstance().SetToReturnToStartPosition(true); playFrom3(c); },
       [](AudioController& c) { c.TransportPlay(false, juce::sendNotification); },
       {"position 3", "play off"}, 3 * 48000},
      {"stop stays", [&](AudioController& c) { Config::GetInstance().SetToReturnToStartPosition(false); playFrom3(c); },
       [](AudioController& c) { c.TransportPlay(false, juce::sendNotification); }, {"play off"}, 5 * 48000},
      {"move below 0 while stopped", [](AudioController& c) { c.SetPlayPosition(4.0); },
       [](AudioController& c) { c.MovePosition(-10.0); }, {"position 0"}, 0},
      {"move while playing", [&](AudioController& c) { playFrom3(c); }, [](AudioController& c) { c.MovePosition(-10.0); },
       {}, 5 * 48000},
      {"equal loop ends switch looping off",
       [](AudioController& c) { c.TransportLoop(true, juce::dontSendNotification); },
       [](AudioController& c) { c.SetLoopRange({2.0, 2.0}); }, {"loop off"}, 0},
      {"play without notification", [](AudioController&) {},
       [](AudioController& c) { c.TransportPlay(true, juce::dontSendNotification); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller_->TransportPlay(false, juce::dontSendNotification);
    controller_->TransportLoop(false, juce::dontSendNotification);
    controller_->SetPlayPosition(0.0);
    c.setup(*controller_);
    listener.events.clear();
    c.act(*controller_);
    EXPECT_EQ(listener.events, c.events);
    EXPECT_EQ(Position(*controller_), c.position);
  }
  EXPECT_TRUE(controller_->IsPlaying());

  Prepare(44100.0);
  controller_->SetLoopRange({1.5, 2.5});
  EXPECT_EQ(controller_->GetLoopRange(), juce::Range<double>(1.5, 2.5));
  EXPECT_EQ(controller_->GetPlayHead().loop_start_, 66150);
  EXPECT_EQ(controller_->GetPlayHead().loop_end_, 110250);
  controller_->RemovePlayControlListener(&listener);
  Config::GetInstance().SetToReturnToStartPosition(false);
}

// What the play listeners hear of played blocks comes at the controller's poll alone, the latest position once per
// poll: while playing, from a seek on (never a position played before the seek), and at a loop's wrap.
TEST_F(ControllerTest, PlayedPositionsReachThePlayListenersAtThePoll) {
  Prepare();
  RecordingPlayListener listener;
  controller_->AddPlayControlListener(&listener);
  const auto told = [](std::int64_t samples) { return "position " + juce::String(samples / 48000.0); };
  // What the listener heard since the last call, joined.
  const auto heard = [&] {
    const juce::String events = listener.events.joinIntoString("; ");
    listener.events.clear();
    return events;
  };

  controller_->SetPlayPosition(1.0);
  controller_->TransportPlay(true, juce::dontSendNotification);
  heard();
  Block();
  Block();
  EXPECT_EQ(heard(), "") << "nothing before the poll";
  controller_->PollPlayPosition();
  EXPECT_EQ(heard(), told(48000 + 1024));
  controller_->PollPlayPosition();
  EXPECT_EQ(heard(), "") << "told once";

  // A block played before the seek is not told after it; the blocks from the seek on are.
  Block();
  controller_->SetPlayPosition(3.0);
  EXPECT_EQ(heard(), told(3 * 48000)) << "the seek is told at once";
  controller_->PollPlayPosition();
  EXPECT_EQ(heard(), "");
  Block();
  controller_->PollPlayPosition();
  EXPECT_EQ(heard(), told(3 * 48000 + 512));

  // At the loop's end the block after it begins at the loop's start.
  controller_->SetLoopRange({3.0, 3.02});
  controller_->TransportLoop(true, juce::dontSendNotification);
  heard();
  std::vector<std::int64_t> positions;
  for (int i = 0; i < 3; ++i) {
    Block();
    controller_->PollPlayPosition();
    positions.push_back(Position(*controller_));
  }
  EXPECT_EQ(positions, (std::vector<std::int64_t>{3 * 48000 + 1024, 3 * 48000, 3 * 48000 + 512}));
  EXPECT_EQ(heard(), told(positions[0]) + "; " + told(positions[1]) + "; " + told(positions[2]));
  EXPECT_EQ(controller_->DroppedPlayPositions(), 0u);
  controller_->TransportPlay(false, juce::dontSendNotification);
  controller_->RemovePlayControlListener(&listener);
}

// The message thread seeks again and again while a device thread plays: every device block moves the position on
// or starts from the latest seek; none finds the transport held and stays put.
TEST_F(ControllerTest, DeviceBlocksMoveOnWhileTheMessageThreadSeeks) {
  Prepare();
  controller_->TransportPlay(true, juce::dontSendNotification);
  std::atomic<bool> done{false};
  int heldBack = 0;
  int blocks = 0;
  std::thread device([&] {
    juce::AudioBuffer<float> buffer(2, 512);
    while (!done) {
      const std::int64_t before = controller_->GetPlayHead().position_;
      buffer.clear();
      controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, 512));
      heldBack += controller_->GetPlayHead().position_ == before ? 1 : 0;
      ++blocks;
    }
  });
  for (int i = 0; i < 3000; ++i) {
    // Each seek goes further, so that no block finds the position it read stored again; the loop lies beyond
    // every seek, so that no wrap brings a block back to where it began.
    controller_->SetPlayPosition(10.0 + i);
    controller_->SetLoopRange({5000.0, 5000.5});
    controller_->TransportLoop(i % 2 == 0, juce::dontSendNotification);
    controller_->PollPlayPosition();
  }
  done = true;
  device.join();
  EXPECT_GT(blocks, 0);
  EXPECT_EQ(heldBack, 0) << "of " << blocks << " blocks";
  controller_->TransportPlay(false, juce::dontSendNotification);
}

TEST_F(ControllerTest, RestartKeepsOneOutputNodeAndUnlocksFreezesOfAnotherRate) {
  Prepare();
  const juce::ValueTree voice = VoiceRecord("a.voice");
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  Sing(0, voice);
  Sing(1, voice);
  // The loads' change messages go first: an edit arriving during a freeze would end it.
  DispatchPendingMessages();
  DWSingerWrapper& frozen = *controller_->GetSingerProcessor(0)->GetSinger();
  frozen.StartFreezing();
  DispatchMessagesUntil([&] { return !controller_->IsFreezing(0); });
  ASSERT_TRUE(controller_->IsFreezed(0));
  controller_->GetSingerProcessor(1)->GetSinger()->StartFreezing();
  ASSERT_TRUE(controller_->IsFreezing(1));

  Prepare();
  EXPECT_TRUE(controller_->IsFreezed(0)) << "same rate: stays frozen";
  EXPECT_FALSE(controller_->IsFreezing(1));
  DispatchPendingMessages();
  EXPECT_EQ(component_.commands, std::vector<int>{9});
  Prepare(44100.0);
  EXPECT_FALSE(controller_->IsFreezed(0));
  DispatchPendingMessages();
  EXPECT_EQ(component_.commands, (std::vector<int>{9, 9})) << "the freezing track and the other-rate one";

  int outputs = 0;
  for (const auto* node : controller_->GetGraph().getNodes()) {
    const auto* io = dynamic_cast<const juce::AudioProcessorGraph::AudioGraphIOProcessor*>(node->getProcessor());
    outputs += io != nullptr ? 1 : 0;
  }
  EXPECT_EQ(outputs, 1);
}

}  // namespace
}  // namespace dwtest

namespace dwtest {
namespace {

TEST_F(ControllerTest, AnEditThatChangesAFrozenTrackEndsItsFreeze) {
  Prepare();
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare();
  Sing(0, VoiceRecord("a.voice"));
  DispatchPendingMessages();
  controller_->GetSingerProcessor(0)->GetSinger()->StartFreezing();
  DispatchMessagesUntil([&] { return !controller_->IsFreezing(0); });
  ASSERT_TRUE(controller_->IsFreezed(0));

  // A change message that leaves the track as it was frozen keeps the freeze.
  controller_->GetUndoManager().sendChangeMessage();
  DispatchPendingMessages();
  EXPECT_TRUE(controller_->IsFreezed(0));
  EXPECT_TRUE(component_.commands.empty());

  ASSERT_TRUE(controller_->GetSingerProcessor(0)->GetSinger()->ChangeFrameParameterInCoarseTicks(8, {5.5}, 3));
  DispatchPendingMessages();
  EXPECT_FALSE(controller_->IsFreezed(0));
  EXPECT_EQ(component_.commands, std::vector<int>{9});
  ASSERT_TRUE(controller_->GetUndoManager().undo());
  DispatchPendingMessages();
  EXPECT_FALSE(controller_->IsFreezed(0)) << "undoing the edit does not bring the freeze back";
}

}  // namespace
}  // namespace dwtest
