/*
 * Drives a SingerProcessor block by block, as a host would, and checks what comes out. A test
 * builds a node with the fixture, sets the fake play head, processes a 512-sample block and
 * compares the samples, the command numbers gathered in commands_ and the calls logged by
 * FakeEngine. The engine, the play head and the command list are shared state, so tests note a
 * count or clear the list just before the step they measure. Threads, gates and explicit message
 * dispatch appear where the order between the device, the engine's worker and the message thread
 * matters.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/document/key_track.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/editor/editor_state.h"
#include "tests/standalone/audio/singer_processor_rig.h"
#include "tests/support/dw_gate.h"

namespace dwtest {
namespace {

constexpr double RATE = 48000.0;

// Gives a running count from the shared log, so a test takes it before a step and compares it
// afterwards instead of expecting an absolute number.
size_t Calls(const std::string& op) { return FakeEngine::Get().Calls(op).size(); }

void FreezeOn(NodeWrapper& wrapper, const std::vector<float>& samples) { FreezeOnFile(wrapper, samples); }

TEST_F(SingerProcessorTest, FrozenTrackPlaysItsFileScaledClampedAndOnBothChannels) {
  MakeSingingNode();
  std::vector<float> file(100, 0.25f);
  file[0] = 2.0f;
  // The value is exactly -40000/32768, so it lies beyond full scale and has to come back as -1.0,
  // just as 2.0 comes back as 1.0. The 0.5 is in range and must pass unchanged.
  file[1] = -1.220703125f;
  file[2] = 0.5f;
  FreezeOn(*wrapper_, file);
  play_head_.Set(true, 0);
  // Counted after the freeze is in place, so only a render caused by the block itself can change
  // it.
  const size_t rendered = Calls("Synthesize");
  const std::vector<float> left = Process();
  EXPECT_EQ(left[0], 1.0f);
  EXPECT_EQ(left[1], -1.0f);
  EXPECT_EQ(left[2], 0.5f);
  EXPECT_EQ(left[99], 0.25f);
  // The file holds 100 samples and the block 512, so the remaining 412 must be silence rather than
  // a repeat or old buffer content.
  for (int i = 100; i < 512; ++i) ASSERT_EQ(left[static_cast<size_t>(i)], 0.0f) << i;
  EXPECT_EQ(left, std::vector<float>(buffer_.getReadPointer(1), buffer_.getReadPointer(1) + 512));
  EXPECT_EQ(Calls("Synthesize"), rendered) << "a frozen track does not render";
}

TEST_F(SingerProcessorTest, PlayingBlockRendersTheEngineFromThePlayHeadPosition) {
  MakeSingingNode();
  play_head_.Set(true, 48000);
  const std::vector<float> left = Process();
  for (int i = 0; i < 512; ++i) {
    // Exact equality works because the expectation does the same division in double and narrows to
    // float once. The index starts at 48000, one second in, so a render from the start of the song
    // would fail.
    ASSERT_EQ(left[static_cast<size_t>(i)], static_cast<float>(FakeEngine::RampSample(48000 + i) / 32768.0)) << i;
  }
}

// The editors read the transport record on the message thread at every position they are told of: device
// blocks that come meanwhile sing from the play head's position all the same.
TEST_F(SingerProcessorTest, PlayingBlockSingsWhileTheEditorReadsTheTransportRecord) {
  MakeSingingNode();
  play_head_.Set(true, 48000);
  // One block runs before the second thread starts, so the record already holds position 48000
  // when the reading loop first looks at it.
  Process();
  std::atomic<bool> done{false};
  // Filled by the device thread alone and read here only after the join, so it needs no lock.
  std::vector<std::vector<float>> blocks;
  std::thread device([&] {
    for (std::int64_t start = 48512; start < 48512 + 8 * 512; start += 512) {
      play_head_.Set(true, start);
      buffer_.setSize(2, 512);
      buffer_.clear();
      juce::MidiBuffer midi;
      processor_->processBlock(buffer_, midi);
      blocks.emplace_back(buffer_.getReadPointer(0), buffer_.getReadPointer(0) + 512);
    }
    done = true;
  });
  // Every record the editor reads is one the play head gave, whole.
  PluginStatus& status = processor_->GetPluginStatus();
  while (!done) {
    const juce::AudioPlayHead::PositionInfo position = status.GetPosition();
    const std::int64_t samples = position.getTimeInSamples().orFallback(-1);
    // The play head only gives 48000 plus whole blocks of 512, so any other remainder means a
    // damaged record. A missing sample time fails too: the fallback -1 leaves -48001 % 512 = -385.
    ASSERT_EQ((samples - 48000) % 512, 0);
    // Seconds and samples must come from the same block. A record mixing two blocks, such as
    // sample 48512 with 1.0 seconds, would fail here.
    ASSERT_EQ(position.getTimeInSeconds().orFallback(-1.0), static_cast<double>(samples) / 48000.0);
    ASSERT_EQ(status.GetTransportState(), PluginStatus::HOST_PLAYING);
  }
  device.join();
  ASSERT_EQ(blocks.size(), 8u);
  for (size_t b = 0; b < blocks.size(); ++b) {
    const std::int64_t start = 48512 + static_cast<std::int64_t>(b) * 512;
    for (int i = 0; i < 512; ++i) {
      ASSERT_EQ(blocks[b][static_cast<size_t>(i)], static_cast<float>(FakeEngine::RampSample(start + i) / 32768.0))
          << b << " " << i;
    }
  }
  // Runs after the join, so no block is being processed at the same time.
  processor_->DeliverPublishedCommands();
}

TEST_F(SingerProcessorTest, BypassFromHalfSilencesWhileTheSnapshotFollows) {
  MakeSingingNode();
  struct Case {
    float bypass;
    bool silent;
  };
  // The two middle cases pin the threshold: 0.5 already counts as bypassed, 0.49 does not.
  const Case cases[] = {{1.0f, true}, {0.5f, true}, {0.49f, false}, {0.0f, false}};
  std::int64_t position = 48000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bypass);
    processor_->getBypassParameter()->setValue(c.bypass);
    // Each case moves on by one block, giving 48512, 49024, 49536 and 50048, so a position left
    // over from the case before cannot satisfy the last check, even when the output is silent.
    position += 512;
    play_head_.Set(true, position);
    const std::vector<float> left = Process();
    bool silent = true;
    for (float value : left) silent = silent && value == 0.0f;
    EXPECT_EQ(silent, c.silent);
    EXPECT_EQ(processor_->GetPluginStatus().GetPosition().getTimeInSamples().orFallback(-1), position);
  }
}

TEST_F(SingerProcessorTest, StoppedTransportPlaysThePreviewAndStartingReleasesIt) {
  MakeSingingNode();
  play_head_.Set(false, 0);
  // This block settles the node in the stopped state, and whatever it posts is cleared, so the
  // list checked later holds only what the preview and the start cause.
  Process();
  commands_.received.clear();
  const size_t rendered = Calls("Synthesize");
  processor_->GetKeyboardState().noteOn(1, 69, 1.0f);
  play_head_.Set(false, 0);
  const std::vector<float> preview = Process();
  EXPECT_GT(*std::max_element(preview.begin(), preview.end()), 0.1f);
  // The preview is audible although the Synthesize count has not moved, so its sound does not come
  // from a song render.
  EXPECT_EQ(Calls("Synthesize"), rendered);

  play_head_.Set(true, 0);
  Process();
  // The mask 0xffff covers all sixteen MIDI channels, so the key must be up on every one of them,
  // not only on channel 1 where it was pressed.
  EXPECT_FALSE(processor_->GetKeyboardState().isNoteOnForChannels(0xffff, 69));
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));
  EXPECT_EQ(wrapper_->play_position_.load(), 512) << "reset to 0, then one block rendered";
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
}

TEST_F(SingerProcessorTest, PlayHeadWithoutPositionChangesAndPostsNothing) {
  MakeSingingNode();
  play_head_.Set(true, 4096);
  Process();
  commands_.received.clear();
  const juce::AudioPlayHead::PositionInfo before = processor_->GetPluginStatus().GetPosition();
  // The play head now answers with an empty optional. The status has to keep the position of the
  // 4096 block instead of falling back to a default one.
  play_head_.position.reset();
  Process();
  EXPECT_TRUE(commands_.received.empty());
  EXPECT_TRUE(processor_->GetPluginStatus().GetPosition() == before);
}

// Before the graph prepares the node, whatever the buffer held comes back silent, neither sung nor previewed.
TEST_F(SingerProcessorTest, ABlockBeforeThePreparationIsSilent) {
  MakeNode();
  const size_t rendered = Calls("Synthesize");
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    play_head_.Set(playing, 48000);
    buffer_.setSize(2, 512);
    for (int channel = 0; channel < 2; ++channel) {
      // The buffer starts at 0.5 rather than zero, so a block that merely returned early without
      // clearing would be caught.
      juce::FloatVectorOperations::fill(buffer_.getWritePointer(channel), 0.5f, 512);
    }
    juce::MidiBuffer midi;
    processor_->processBlock(buffer_, midi);
    EXPECT_EQ(buffer_.getMagnitude(0, 512), 0.0f);
  }
  EXPECT_EQ(Calls("Synthesize"), rendered);
}

TEST_F(SingerProcessorTest, SampleRateOutsideTheEngineRangeReachesOnlyThePreview) {
  MakeSingingNode();
  Prepare(200.0);
  size_t at200 = 0;
  // Adds one for each logged call whose rate is 200, so calls with other rates do not disturb the
  // count.
  for (const FakeEngineCall& call : FakeEngine::Get().Calls("SetSamplingFrequency")) at200 += call.numbers[0] == 200;
  EXPECT_EQ(at200, 1u) << "only the preview's own singer takes the rate";
  // The refused 200 Hz leaves the earlier 48000 standing in both the wrapper and the status. The
  // 44100 that follows shows that an accepted rate does replace it.
  EXPECT_EQ(wrapper_->GetOutputSampleRate(), 48000.0);
  EXPECT_EQ(processor_->GetPluginStatus().GetSampleRate(), 48000.0);
  Prepare(44100.0);
  EXPECT_EQ(wrapper_->GetOutputSampleRate(), 44100.0);
  EXPECT_EQ(processor_->GetPluginStatus().GetSampleRate(), 44100.0);
}

TEST_F(SingerProcessorTest, PrepareAtAnotherRateThanTheFreezeDropsIt) {
  struct Case {
    double rate;
    bool kept;
  };
  // The 200 Hz case keeps the freeze because that rate never reaches the wrapper, whose output
  // rate stays at 48 kHz and still matches the file. Only 44100 really changes the rate.
  const Case cases[] = {{RATE, true}, {44100.0, false}, {200.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    MakeSingingNode();
    FreezeOn(*wrapper_, std::vector<float>(64, 0.1f));
    commands_.received.clear();
    Prepare(c.rate);
    // Queued messages are run before the checks, so a command or state change that arrives through
    // the message queue is counted.
    DispatchPendingMessages();
    EXPECT_EQ(wrapper_->freeze_state_.load(), c.kept ? 2 : 0) << "the freeze file was made at 48 kHz";
    EXPECT_EQ(commands_.received, c.kept ? std::vector<int>{} : std::vector<int>{9});
    // The fixture's listener is taken off each node before that node is destroyed, since the next
    // round uses it again with a new one.
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
  }
}

// The block does not wait: it takes no lock and plays the engine's current render state.
TEST_F(SingerProcessorTest, PlayingBlockReturnsWhileAnotherThreadHoldsTheSynthesisLock) {
  MakeSingingNode();
  play_head_.Set(true, 48000);
  const size_t rendered = Calls("Synthesize");
  Gate held;
  Gate release;
  // The lock has to be held by another thread: a JUCE critical section can be entered again by its
  // owner, so holding it here would prove nothing.
  std::thread holder([&] {
    const juce::ScopedLock lock(wrapper_->synthesis_lock_);
    held.Open();
    release.Wait();
  });
  // Without this wait the block could run before the lock is taken and the test would pass for the
  // wrong reason.
  held.Wait();
  // The holder lets go only after this returns. A block that took the lock would therefore hang
  // the test instead of failing an expectation.
  const std::vector<float> left = Process();
  release.Open();
  holder.join();
  for (int i = 0; i < 512; ++i) {
    ASSERT_EQ(left[static_cast<size_t>(i)], static_cast<float>(FakeEngine::RampSample(48000 + i) / 32768.0)) << i;
  }
  EXPECT_EQ(Calls("Synthesize"), rendered + 1);
  // The empty check comes first because back() on an empty vector is undefined.
  EXPECT_TRUE(commands_.received.empty() || commands_.received.back() != ProcessorCommandIDs::SYNTHESIS_FAILED);
}

TEST_F(SingerProcessorTest, RefusedRenderPostsSynthesisFailed) {
  MakeSingingNode();
  play_head_.Set(true, 48000);
  // Armed after the node is built, so the refusal hits the render of the block below and not a
  // call made during setup.
  RefuseNextCall("Synthesize");
  for (float value : Process()) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(commands_.received.back(), ProcessorCommandIDs::SYNTHESIS_FAILED);
}

TEST_F(SingerProcessorTest, DeletingTheNodeStopsItsRenderBeforeTheNodeGoes) {
  // The engine's worker reaches the node as its render begins while the graph deletes the node.
  for (const bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "freeze" : "file render");
    MakeSingingNode();
    StartRenderAndWaitForItsBegin(*wrapper_, freeze, juce::File(temp_.Path().string()).getChildFile("take.wav"));
    // Marks the end of the log, so only calls made while the node is being deleted are searched
    // for the first Stop or Finalize.
    const size_t calls = FakeEngine::Get().Calls().size();
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    EXPECT_EQ(FirstStopOrFinalizeSince(calls), "Stop");
    // Runs what the render left in the message queue now that the node is gone. Such messages must
    // cope with its absence.
    DispatchPendingMessages();
  }
}

TEST_F(SingerProcessorTest, ReleasingTheSingerEndsItsRenderBeforeTheTrackLeaves) {
  // A removed track gives up its document while the engine's worker tells the track of its render.
  MakeSingingNode();
  StartRenderAndWaitForItsBegin(*wrapper_, true, {});
  const std::unique_ptr<Singer> released = processor_->ReleaseSinger();
  ASSERT_NE(released, nullptr);
  // With the listener cleared, the released singer no longer points back at the track that gave it
  // up.
  EXPECT_EQ(released->GetTrackListener(), nullptr);
  DispatchPendingMessages();
}

// The graph may run a removed track's node once more, from the render order it had before the removal: that block
// is silent and leaves the released document, which the undo step keeps, alone.
TEST_F(SingerProcessorTest, ABlockAfterTheSingerIsReleasedIsSilentAndLeavesTheDocumentAlone) {
  MakeSingingNode();
  play_head_.Set(true, 48000);
  Process();
  const std::unique_ptr<Singer> released = processor_->ReleaseSinger();
  ASSERT_NE(released, nullptr);
  // Counts every engine call, not just Synthesize, because the late block must not touch the
  // engine in any way.
  const size_t calls = FakeEngine::Get().Calls().size();
  const std::int64_t position = wrapper_->play_position_;
  commands_.received.clear();
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "stopped");
    play_head_.Set(playing, 48512);
    for (float value : Process()) ASSERT_EQ(value, 0.0f);
  }
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
  EXPECT_EQ(wrapper_->play_position_.load(), position);
  EXPECT_TRUE(commands_.received.empty());
  DispatchPendingMessages();
}

// A removed track's document, which its undo step keeps, gives up its engine; the node that takes it back makes
// the engine for the document's voice again, which must then sing with the document's tuning shift.
TEST_F(SingerProcessorTest, AKeptDocumentsNewEngineTakesTheDocumentsTuningShift) {
  MakeNode();
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(AddCatalogueVoice("a.voice"), nullptr);
  bool replaced = false;
  processor_->ImportStateInformation(state, true, true, replaced);
  // Stops here if the voice did not load, as the shift set next is meant for that voice's engine.
  ASSERT_TRUE(wrapper_->voice_information_.isValid());
  ASSERT_EQ(wrapper_->SetVocoderLogF0Shift(0.25), 0);
  std::unique_ptr<Singer> kept = processor_->ReleaseSinger();
  ASSERT_NE(kept, nullptr);
  processor_->RemoveCommandListener(&commands_);
  const size_t before = FakeEngine::Get().Calls().size();
  // The assignment destroys the old node only after the new one is fully built, so both exist for
  // a moment. The listener was taken off the old node beforehand and joins the new one afterwards.
  processor_ = std::make_unique<SingerProcessor>(catalogue_, reporter_, command_manager_, transport_, std::move(kept),
                                                 juce::ValueTree(), nullptr, nullptr);
  processor_->AddCommandListener(&commands_);
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  std::vector<std::string> made;
  for (size_t i = before; i < calls.size(); ++i) {
    // Starting over at each Initialize leaves only the last engine start and the shifts after it.
    // A shift set before that start is dropped from the list, so it cannot pass for one the final
    // engine received.
    if (calls[i].op == "Initialize") made.clear();
    if (calls[i].op == "Initialize" || calls[i].op == "SetVocoderLogF0Shift") {
      // std::to_string prints six decimals, which is why 0.25 is expected as "0.250000".
      made.push_back(calls[i].op + (calls[i].numbers.empty() ? "" : " " + std::to_string(calls[i].numbers[0])));
    }
  }
  EXPECT_EQ(made, (std::vector<std::string>{"Initialize 0.000000", "SetVocoderLogF0Shift 0.250000"}));
  EXPECT_EQ(wrapper_->GetVocoderLogF0Shift(), 0.25);
}

TEST_F(SingerProcessorTest, DeferredStateIsAppliedOnceOverTwoPreparations) {
  // The tracks and the undo manager are declared before the node and so are destroyed after it.
  TempoTrack tempo;
  TimeSignatureTrack timeSignature;
  KeyTrack key;
  juce::UndoManager undo;
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.appendChild(juce::ValueTree(TAG_GLOBAL_PARAMETERS, {{ATTRIBUTE_GLOBAL_TUNE, 3.0}}), nullptr);
  SingerProcessor node(catalogue_, reporter_, command_manager_, transport_, undo, tempo, timeSignature, key, state,
                       nullptr, nullptr);
  node.AddCommandListener(&commands_);
  Prepare(44100.0, &node);
  // The state was only handed to the constructor; its value is looked for after the first
  // preparation.
  EXPECT_EQ(static_cast<double>(node.GetSinger()->GetGlobalParameter(GLOBAL_TUNE)), 3.0);
  // No voice in the catalogue: the voice cannot be loaded, the rest of the state is.
  EXPECT_EQ(commands_.received, (std::vector<int>{13, 3}));
  Prepare(44100.0, &node);
  // The list is not cleared in between, so applying the state a second time would show up as a
  // repeated 13 and 3.
  EXPECT_EQ(commands_.received, (std::vector<int>{13, 3}));
  node.RemoveCommandListener(&commands_);
}

// An editor window of the track: writes a layout element and listens for commands.
class FakeEditor : public juce::AudioProcessorEditor, public IEditorState, public ProcessorCommandIDListener {
 public:
  explicit FakeEditor(SingerProcessor& processor) : juce::AudioProcessorEditor(processor), node_(processor) {}
  // Leaves the listener list before the object goes, so the node has to outlive its editor. The
  // constructor does not register the editor; that happens outside this class.
  ~FakeEditor() override { node_.RemoveCommandListener(this); }
  void AddStateInformation(juce::ValueTree& state) const override {
    const juce::ValueTree old = state.getChildWithName(TAG_EDITOR);
    // An existing layout element is removed first, so saving repeatedly leaves one element instead
    // of a growing row. The null undo manager keeps both changes out of the undo history.
    if (old.isValid()) state.removeChild(old, nullptr);
    state.appendChild(juce::ValueTree(TAG_EDITOR, {{"ScaleX_V2", 2.5}}), nullptr);
  }
  void CommandRecieved(ProcessorCommandIDs::CommandID id) override { received.push_back(id); }
  std::vector<int> received;

 private:
  SingerProcessor& node_;
};

TEST_F(SingerProcessorTest, SavedBytesAreOneTreeWithVersionAndTheEditorLayout) {
  MakeNode();
  EXPECT_EQ(processor_->createEditor(), nullptr) << "no factory installed";
  SingerProcessor::SetEditorFactory([](SingerProcessor& node) { return new FakeEditor(node); });
  std::unique_ptr<juce::AudioProcessorEditor> editor(processor_->createEditorIfNeeded());
  // The factory is static and would otherwise stay installed for the tests that run later.
  SingerProcessor::SetEditorFactory(nullptr);
  auto* fake = dynamic_cast<FakeEditor*>(editor.get());
  ASSERT_NE(fake, nullptr);

  // The block starts with two bytes of its own because saving must append. The tree is therefore
  // read from offset 2, and the "ab" is checked again below.
  juce::MemoryBlock bytes("ab", 2);
  processor_->getStateInformation(bytes);
  const juce::ValueTree tree = juce::ValueTree::readFromData(bytes.begin() + 2, bytes.getSize() - 2);
  ASSERT_TRUE(tree.hasType(TAG_PLUGIN_ROOT));
  EXPECT_EQ(tree[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
  EXPECT_EQ(static_cast<double>(tree.getChildWithName(TAG_EDITOR)["ScaleX_V2"]), 2.5);
  EXPECT_FALSE(tree.getChildWithName(TAG_SONG).isValid()) << "a track without a voice keeps its tree";
  juce::MemoryOutputStream again;
  tree.writeToStream(again);
  // Reading a tree stops at its end and would not notice extra bytes, so the tree is written again
  // and the sizes compared, plus the two leading bytes.
  EXPECT_EQ(again.getDataSize() + 2, bytes.getSize()) << "nothing after the tree";
  EXPECT_EQ(std::string(static_cast<const char*>(bytes.getData()), 2), "ab");

  processor_->PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
  EXPECT_EQ(fake->received, std::vector<int>{3});
  editor.reset();
  // Posting once more after the editor is destroyed must not reach it; its destructor has already
  // left the listener list.
  processor_->PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
}

TEST_F(SingerProcessorTest, SavedBytesCarryTheSongOfATrackWithAVoice) {
  MakeSingingNode();
  juce::MemoryBlock bytes;
  processor_->getStateInformation(bytes);
  const juce::ValueTree tree = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
  int notes = 0;
  // A missing song or score yields an invalid tree with no children, so the loop finds nothing and
  // the count check fails cleanly with 0 instead of 2.
  for (const juce::ValueTree& child : tree.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE)) {
    notes += child.hasType(TAG_NOTE) ? 1 : 0;
  }
  EXPECT_EQ(notes, 2);
  EXPECT_TRUE(tree.getChildWithName(TAG_SINGER_CONFIG).isValid());
  EXPECT_EQ(tree[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
}

}  // namespace
}  // namespace dwtest
