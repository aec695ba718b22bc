/*
 * Drives one plug-in processor through the calls a host makes on it and checks the samples, the
 * transport state, the numbers its command listener receives and the breadcrumbs left on the way.
 * A test makes the processor, bare or with a singing track, prepares it, places the play head,
 * plays a block and then reads the results. The fake engine sings a ramp, so the value of a sample
 * tells which position was rendered. Received commands pile up in one list, which is cleared just
 * before the step under test. Work that belongs to the message thread shows only after pending
 * messages are dispatched or published commands are delivered, and several tests look at the state
 * on both sides of that moment.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <latch>
#include <thread>

#include "app/plugin_track/plugin_editor_callbacks.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_report_settings.h"

namespace dwtest {
namespace {

// Useful as a difference between two moments: the count includes the calls made while the track
// was being set up.
size_t Calls(const std::string& op) { return FakeEngine::Get().Calls(op).size(); }

// Breadcrumb text that marks a push of the curves to the engine. Tests compare its count before
// and after a step, so pushes made during setup do not matter.
constexpr const char* CURVES_PUSHED = "SetFrameParametersToDWSinger";


TEST_F(PluginProcessorTest, AnswersTheHostAndTakesMonoOrStereoOutputOnly) {
  Make();
  EXPECT_EQ(processor_->getName(), "Arvelle Song Editor");
  EXPECT_EQ(processor_->getTailLengthSeconds(), 0.0);
  EXPECT_TRUE(processor_->acceptsMidi());
  EXPECT_FALSE(processor_->producesMidi());
  EXPECT_FALSE(processor_->isMidiEffect());
  EXPECT_TRUE(processor_->hasEditor());
  EXPECT_EQ(processor_->getNumPrograms(), 1);
  EXPECT_EQ(processor_->getCurrentProgram(), 0);
  EXPECT_EQ(processor_->getProgramName(0), "");
  EXPECT_EQ(processor_->getTotalNumInputChannels(), 0);
  EXPECT_EQ(processor_->getTotalNumOutputChannels(), 2);
  EXPECT_EQ(processor_->getBus(false, 0)->getName(), "Output");

  const std::pair<juce::AudioChannelSet, bool> layouts[] = {{juce::AudioChannelSet::mono(), true},
                                                            {juce::AudioChannelSet::stereo(), true},
                                                            {juce::AudioChannelSet::create5point1(), false}};
  for (const auto& [set, accepted] : layouts) {
    SCOPED_TRACE(set.getDescription());
    juce::AudioProcessor::BusesLayout layout;
    // Only an output bus is added, which matches an instrument with no input channels.
    layout.outputBuses.add(set);
    EXPECT_EQ(processor_->checkBusesLayoutSupported(layout), accepted);
  }

  ASSERT_EQ(processor_->getParameters().size(), 1);
  juce::AudioParameterInt& parameter = processor_->GetStateParameter();
  EXPECT_EQ(parameter.getParameterID(), "kUpdatePluginState");
  EXPECT_EQ(parameter.getName(100), "PluginState");
  EXPECT_EQ(parameter.getRange().getStart(), 0);
  EXPECT_EQ(parameter.get(), 0);
  EXPECT_FALSE(parameter.isAutomatable()) << "hosts list no state mark among the automatable parameters";
}

TEST_F(PluginProcessorTest, TheStateParameterStepsExactlyToTheEndOfItsRangeAndWraps) {
  Make();
  juce::AudioParameterInt& parameter = processor_->GetStateParameter();
  // The host keeps the parameter as a float: every value of the range, its end included, is one exactly.
  const int end = parameter.getRange().getEnd();
  // A float holds whole numbers exactly only up to 2^24: 16777217 would come back as 16777216, and
  // a range ending there would fail here.
  EXPECT_EQ(static_cast<int>(static_cast<float>(end)), end);
  EXPECT_EQ(parameter.getNormalisableRange().end, static_cast<float>(end));
  // Both ends and their neighbours: end - 2 steps to end - 1, end - 1 to end, and end goes back to
  // 0 instead of leaving the range.
  for (const int from : {0, 1000, end - 2, end - 1, end}) {
    SCOPED_TRACE(from);
    parameter = from;
    // The start value has to be held exactly, or the step checked below would begin somewhere
    // else.
    ASSERT_EQ(parameter.get(), from);
    SignalPluginStateChanged(*processor_);
    EXPECT_EQ(parameter.get(), from == end ? 0 : from + 1);
  }
}

TEST_F(PluginProcessorTest, TwoInstancesShareTheServiceClientAndClipboardButNotTheirTracks) {
  Make();
  // Both processors are alive during the comparisons, so differing addresses do mean separate
  // objects.
  auto second = MakeProcessor();
  EXPECT_EQ(&processor_->GetServiceClient(), &second->GetServiceClient());
  EXPECT_EQ(&processor_->GetClipboard(), &second->GetClipboard());
  EXPECT_NE(processor_->GetSinger(), second->GetSinger());
  EXPECT_NE(&processor_->GetPluginStatus(), &second->GetPluginStatus());
}

TEST_F(PluginProcessorTest, CrashReporterAndLogFileFollowTheSettings) {
  struct Case {
    bool send;
    bool log;
    bool reporter;
    bool logFile;
  };
  // The log needs both settings: asking for it with reports off gives neither reporter nor file,
  // and reports alone give a reporter without a file.
  const Case cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.send << c.log);
    // Removes the file of an earlier run or case, so that its existence below speaks for this case
    // only.
    PluginLogFile().deleteFile();
    WriteReportSettings(c.send, c.log);
    releases_.clear();
    // Sets the reporter up again if it is gone by the time a case starts.
    if (reporter_ == nullptr) WrapperTest::SetUp();
    // Made after the settings are written, because the checks follow construction directly, with
    // no further call that could pick them up.
    auto processor = MakeProcessor();
    EXPECT_EQ(processor->GetCrashReporter() != nullptr, c.reporter);
    EXPECT_EQ(PluginLogFile().existsAsFile(), c.logFile);
    if (c.reporter) {
      // Comparing the whole list also proves that the release was named once and not several
      // times.
      EXPECT_EQ(releases_, std::vector<juce::String>{"Arvelle Song Editor@1.12.2.1"});
    }
    if (c.logFile) {
      EXPECT_TRUE(PluginLogFile().loadFileAsString().contains("HostType : " + SingerPluginProcessor::HostName()));
    }
  }
  // Leaves reports on and the log off, instead of the last case's log setting.
  WriteReportSettings(true, false);
}

TEST_F(PluginProcessorTest, EditHooksSuspendAndResumeWithFreshCurvesAndEndTime) {
  MakeSinging();
  // Any position other than 0 would do; it makes the reset at the end of the change visible.
  singer_->play_position_ = 999;
  TrackChangeListener& track = *singer_->GetTrackListener();
  track.BeginChange();
  EXPECT_TRUE(processor_->isSuspended());
  // Counted inside the change, so the one extra push expected below can come only from EndChange.
  const size_t pushed = Crumbs(CURVES_PUSHED);
  track.EndChange();
  EXPECT_FALSE(processor_->isSuspended());
  EXPECT_EQ(singer_->play_position_.load(), 0);
  EXPECT_EQ(Crumbs(CURVES_PUSHED), pushed + 1);

  // A freeze holds the processor back in the same way, from its begin to its end.
  track.FreezeBegan();
  EXPECT_TRUE(processor_->isSuspended());
  track.FreezeEnded();
  EXPECT_FALSE(processor_->isSuspended());
}

TEST_F(PluginProcessorTest, DestroyingTheProcessorStopsItsRenderBeforeTheProcessorGoes) {
  // The engine's worker reaches the processor as its render begins while the host deletes the processor.
  for (const bool freeze : {true, false}) {
    SCOPED_TRACE(freeze ? "freeze" : "file render");
    MakeSinging();
    StartRenderAndWaitForItsBegin(*singer_, freeze, juce::File(temp_.Path().string()).getChildFile("take.wav"));
    // Taken once the render has begun, so the search below sees only what the engine was told from
    // the destruction on.
    const size_t calls = FakeEngine::Get().Calls().size();
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    // The first of the two calls has to be Stop: the running render is broken off, not finalized
    // as if it were complete.
    EXPECT_EQ(FirstStopOrFinalizeSince(calls), "Stop");
    // Messages still queued are run with the processor already gone, before the next pass makes a
    // new one.
    DispatchPendingMessages();
  }
}

TEST_F(PluginProcessorTest, PrepareTakesOnlyRatesFrom240To192000) {
  struct Case {
    double rate;
    bool taken;
  };
  // Both limits belong to the range: 240 and 192000 are taken, while one hertz beyond either is
  // refused and leaves the old rate in place.
  const Case cases[] = {{239.0, false}, {240.0, true}, {192000.0, true}, {192001.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    MakeSinging();
    // Frozen at the rate of the setup, so a taken rate has something to drop.
    FreezeOn(*singer_, std::vector<float>(64, 0.1f));
    commands_.received.clear();
    Prepare(c.rate);
    EXPECT_EQ(singer_->sampling_frequency_.load(), c.taken ? static_cast<std::uint64_t>(c.rate) : 48000u);
    EXPECT_EQ(processor_->GetPluginStatus().GetSampleRate(), c.taken ? c.rate : RATE);
    EXPECT_EQ(singer_->freeze_state_.load(), c.taken ? 0 : 2) << "a freeze at 48 kHz fits no other rate";
    // The 9 goes with the lost freeze. A refused rate keeps the freeze and sends nothing.
    EXPECT_EQ(commands_.received, c.taken ? std::vector<int>{9} : std::vector<int>{});
    processor_->RemoveCommandListener(&commands_);
    // A taken rate changes the track and drops its freeze, so the next case starts from a new
    // processor.
    processor_.reset();
  }
}

TEST_F(PluginProcessorTest, PrepareAtTheFreezeRateKeepsTheFreeze) {
  MakeSinging();
  FreezeOn(*singer_, std::vector<float>(64, 0.1f));
  commands_.received.clear();
  // Hosts may prepare again without changing anything; a repeated rate must not cost the user the
  // freeze.
  Prepare(RATE);
  EXPECT_EQ(singer_->freeze_state_.load(), 2);
  EXPECT_TRUE(commands_.received.empty());
}

// The host plays the track on its audio thread as a host's wrapper does, nothing while the processor is
// suspended; the note editor edits the song on the message thread meanwhile. A block played in real time while an
// undoable edit is under way sings, as the blocks around it do; an offline render is still held back for the edit.
TEST_F(PluginProcessorTest, ABlockPlayedInRealTimeWhileTheSongIsEditedSings) {
  struct Case {
    const char* name;
    std::function<void(TestSinger&)> edit;
    bool offline;
  };
  // The cases share one song and depend on their order: undo needs the paste before it, and redo
  // needs that undo.
  const Case cases[] = {
      {"change note", [](TestSinger& s) { s.ChangeNotes({1}, {Note(4800, 960, "lo")}); }, false},
      {"delete note", [](TestSinger& s) { s.DeleteNote(1); }, false},
      {"paste note", [](TestSinger& s) { s.PasteNotes({Note(5760, 960, "lu")}); }, false},
      {"undo", [](TestSinger& s) { EXPECT_TRUE(s.Undo()); }, false},
      {"redo", [](TestSinger& s) { EXPECT_TRUE(s.Redo()); }, false},
      {"offline change note", [](TestSinger& s) { s.ChangeNotes({1}, {Note(4800, 960, "le")}); }, true},
  };
  MakeSinging();
  // 100800 samples, which is 2.1 seconds at 48 kHz.
  std::int64_t position = 2 * 48000 + 4800;
  // Plays one block and moves on: the first call plays from 100800, the second from 101312, so the
  // blocks join up across the edits.
  const auto hostBlock = [&] {
    position += 512;
    return HostBlockSings(position - 512);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processor_->setNonRealtime(c.offline);
    ASSERT_TRUE(hostBlock()) << "before the edit";
    bool sungInside = false;
    // Plays a block from within the change of the note events, which puts it in the middle of the
    // edit without relying on the timing of two threads.
    NoteChangeProbe probe(singer_->GetScore().note_track_.events_, [&] { sungInside = hostBlock(); });
    c.edit(*singer_);
    // Without this the offline case would pass even if no block had been played inside the edit,
    // since sungInside starts out false.
    ASSERT_TRUE(probe.fired);
    EXPECT_EQ(sungInside, !c.offline);
    EXPECT_FALSE(processor_->isSuspended());
    EXPECT_TRUE(hostBlock()) << "after the edit";
  }
}

// Hosts prepare on a thread of their own while the editor edits the track on the message thread.
TEST_F(PluginProcessorTest, APrepareOnTheHostsThreadChangesTheRateOnTheMessageThread) {
  MakeSinging();
  // Both threads wait for each other here, so the prepares and the edits start together and can
  // overlap.
  std::latch start(2);
  std::thread host([&] {
    start.arrive_and_wait();
    for (int i = 0; i < 8; ++i) Prepare(44100.0);
  });
  start.arrive_and_wait();
  for (int i = 0; i < 8; ++i) {
    // Length and lyric vary with i, 960 and "lo" and then 970 and "la", so that successive edits
    // differ.
    singer_->ChangeNotes({0}, {Note(3840, 960 + 10 * i, i % 2 == 0 ? "lo" : "la")});
    EXPECT_TRUE(singer_->ChangeFrameParameterInCoarseTicks(7, std::vector<double>(64, 0.1 * i), 0));
  }
  // Joined before any check, so all eight prepares are over and only their message-thread part is
  // outstanding.
  host.join();
  EXPECT_EQ(singer_->sampling_frequency_.load(), 48000u) << "nothing of the track changed on the host's thread";
  EXPECT_TRUE(processor_->isSuspended()) << "held back until the message thread has changed the rate";
  DispatchPendingMessages();
  EXPECT_EQ(singer_->sampling_frequency_.load(), 44100u);
  EXPECT_EQ(processor_->GetPluginStatus().GetSampleRate(), 44100.0);
  EXPECT_FALSE(processor_->isSuspended());
}

TEST_F(PluginProcessorTest, OnlyARealEditDropsTheFreeze) {
  MakeSinging();
  FreezeOn(*singer_, std::vector<float>(64, 0.1f));
  commands_.received.clear();
  juce::UndoManager& history = *singer_->undo_manager_;
  // Opens a transaction of its own, so that the undo below takes back this note and nothing from
  // the setup.
  history.beginNewTransaction();
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(7680, 480, "lo"), &history));
  // The undo manager reports changes through a message, so add and undo are both over when the
  // callback runs and it finds the song as it was.
  history.undo();
  DispatchPendingMessages();
  EXPECT_EQ(singer_->freeze_state_.load(), 2) << "the edit was undone before the change callback";
  EXPECT_TRUE(commands_.received.empty());

  history.beginNewTransaction();
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(7680, 480, "lo"), &history));
  DispatchPendingMessages();
  EXPECT_EQ(singer_->freeze_state_.load(), 0);
  EXPECT_EQ(commands_.received, std::vector<int>{9});
}

TEST_F(PluginProcessorTest, HostTransportDrivesThePlayState) {
  MakeSinging();
  // A block with the host standing still comes first, so that the start below is a real change of
  // state.
  play_head_.Set(false, 0);
  Process();
  commands_.received.clear();
  const size_t pushed = Crumbs(CURVES_PUSHED);

  play_head_.Set(true, 0);
  Process();
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
  // Starting and stopping both send 5 and then 1; a move of the position within a running
  // transport sends 1 alone.
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));
  EXPECT_EQ(Crumbs(CURVES_PUSHED), pushed + 1);

  commands_.received.clear();
  // The test moves the play head itself, so this block repeats position 0.
  Process();
  EXPECT_TRUE(commands_.received.empty()) << "an unchanged position sends nothing";

  play_head_.Set(false, 512);
  Process();
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::STOPPED);
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));

  // The engine refuses the curves at the next start: the editors hear of the failure and playback goes on. The
  // curves go to the engine at the poll, after the block's own notices.
  RefuseNextCall("SetParameters");
  commands_.received.clear();
  play_head_.Set(true, 1024);
  Process();
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
  // 12 tells of the refused curves. It comes last because the push happens after the block has
  // published its own commands.
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1, 12}));
}

TEST_F(PluginProcessorTest, EditorPlaybackRendersAndAdvancesWhileTheHostStands) {
  MakeSinging();
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(5760, 480, "lu"), nullptr));  // no longer untouched
  play_head_.Set(false, 0);
  Process();
  // One second is sample 48000 at this rate, which is where the ramp is expected to begin below.
  processor_->GetPluginStatus().UpdatePositionFromEditor(1.0);
  processor_->GetPluginStatus().SetToPlayModeFromEditor();
  commands_.received.clear();
  const std::vector<float> left = Process();
  // The engine's 16-bit samples are divided by 32768 to reach the float range.
  EXPECT_EQ(left[0], static_cast<float>(FakeEngine::RampSample(48000) / 32768.0));
  // 48000 plus one block of 512; the second block then ends at 49024. The host's own position
  // stays at 0 and must not pull this one back.
  EXPECT_EQ(processor_->GetPluginStatus().GetPosition().getTimeInSamples().orFallback(-1), 48512);
  // No 5 here: the transport was set to playing before the list was cleared, and only the position
  // moved in this block.
  EXPECT_EQ(commands_.received, std::vector<int>{1});
  Process();
  EXPECT_EQ(processor_->GetPluginStatus().GetPosition().getTimeInSamples().orFallback(-1), 49024);
}

// The editor reads the transport on the message thread while its own playback runs on the audio thread: every
// block sings, each from where the one before ended.
TEST_F(PluginProcessorTest, EditorPlaybackSingsEveryBlockOnceWhileTheEditorReadsTheTransport) {
  MakeSinging();
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(5760, 480, "lu"), nullptr));  // no longer untouched
  play_head_.Set(false, 0);
  Process();
  PluginStatus& status = processor_->GetPluginStatus();
  status.UpdatePositionFromEditor(1.0);
  status.SetToPlayModeFromEditor();
  constexpr int kBlocks = 8;
  std::atomic<bool> done{false};
  // Written by the device thread alone and read after the join, so it needs no lock.
  std::vector<float> firsts;
  std::thread device([&] {
    for (int b = 0; b < kBlocks; ++b) {
      buffer_.setSize(2, 512);
      buffer_.clear();
      juce::MidiBuffer midi;
      // Called directly, with the published commands left in their queue: they may be delivered on
      // the message thread only, which happens at the end of the test.
      processor_->processBlock(buffer_, midi);
      firsts.push_back(buffer_.getSample(0, 0));
    }
    done = true;
  });
  while (!done) {
    ASSERT_EQ(status.GetTransportState(), PluginStatus::EDITOR_PLAYING);
    // A position seen between blocks is 48000, 48512 and so on, with remainder 0. A missing
    // position falls back to -1, which leaves -385 and fails as well.
    ASSERT_EQ((status.GetPosition().getTimeInSamples().orFallback(-1) - 48000) % 512, 0);
  }
  device.join();
  ASSERT_EQ(firsts.size(), static_cast<size_t>(kBlocks));
  for (int b = 0; b < kBlocks; ++b) {
    // Block 3, for instance, has to begin with the ramp at 49536; a block sung twice or skipped
    // would shift this value.
    EXPECT_EQ(firsts[static_cast<size_t>(b)], static_cast<float>(FakeEngine::RampSample(48000 + 512 * b) / 32768.0))
        << b;
  }
  EXPECT_EQ(status.GetPosition().getTimeInSamples().orFallback(-1), 48000 + 512 * kBlocks);
  processor_->DeliverPublishedCommands();
}

TEST_F(PluginProcessorTest, EditorPlaybackOfAnUntouchedSongEndsAtTheNextBlock) {
  Make();
  Prepare(RATE);
  play_head_.Set(false, 0);
  Process();
  processor_->GetPluginStatus().UpdatePositionFromEditor(1.0);
  processor_->GetPluginStatus().SetToPlayModeFromEditor();
  commands_.received.clear();
  // No note was added, so there is nothing to sing: the block ends the editor's playback and sends
  // the same pair as a stop by the host.
  Process();
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::STOPPED);
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));
}

TEST_F(PluginProcessorTest, RenderedSamplesAreScaledClampedAndPadded) {
  MakeSinging();
  // Shorter than the block of 512, so the last 212 samples have no source.
  std::vector<float> file(300, 0.25f);
  // About 1.22, above full scale, and expected back as 1.0; the next value, -0.5, lies within
  // range and must pass unchanged.
  file[0] = 40000.0f / 32768.0f;
  file[1] = -16384.0f / 32768.0f;
  FreezeOn(*singer_, file);
  play_head_.Set(true, 0);
  // The play head stays at 0, so both passes read the same start of the frozen file.
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::vector<float> left = Process(512, channels);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(left[1], -0.5f);
    EXPECT_EQ(left[299], 0.25f);
    for (int i = 300; i < 512; ++i) ASSERT_EQ(left[static_cast<size_t>(i)], 0.0f) << i;
    if (channels == 2) {
      EXPECT_EQ(left, std::vector<float>(buffer_.getReadPointer(1), buffer_.getReadPointer(1) + 512));
    }
  }
}

TEST_F(PluginProcessorTest, SilenceWithoutCommandWhenNotReadyOrBeforeTheSong) {
  MakeSinging();
  singer_->is_analyzer_valid_ = false;
  play_head_.Set(true, 0);
  // Counted before the two silent blocks and compared after both, so neither may reach the engine.
  const size_t rendered = Calls("Synthesize");
  std::vector<float> left = Process();
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return v == 0.0f; }));
  singer_->is_analyzer_valid_ = true;
  // The block covers -4096 to -3584 and so ends before the song begins.
  play_head_.Set(true, -4096);
  commands_.received.clear();
  left = Process();
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(Calls("Synthesize"), rendered);
  // Only the moved position is reported; the transport was already running during the first block.
  EXPECT_EQ(commands_.received, std::vector<int>{1});
}

TEST_F(PluginProcessorTest, BlockBeforeTheFirstPrepareIsCleared) {
  Make();
  buffer_.setSize(2, 64);
  // Filled with sound first, because a buffer of zeros would not show whether the block was
  // cleared.
  for (int channel = 0; channel < 2; ++channel) juce::FloatVectorOperations::fill(buffer_.getWritePointer(channel), 0.5f, 64);
  juce::MidiBuffer midi;
  processor_->processBlock(buffer_, midi);
  EXPECT_EQ(buffer_.getMagnitude(0, 64), 0.0f);
}

TEST_F(PluginProcessorTest, PreviewSoundsOnlyWhileStoppedAndHostStartReleasesKeys) {
  MakeSinging();
  play_head_.Set(false, 0);
  // Lets the processor see the host stopped, the condition under which the keys sound.
  Process();
  processor_->GetKeyboardState().noteOn(1, 69, 1.0f);
  const std::vector<float> preview = Process();
  EXPECT_GT(*std::max_element(preview.begin(), preview.end()), 0.1f);
  play_head_.Set(true, 0);
  Process();
  // The mask 0xffff covers all sixteen MIDI channels, so the key may not be left held on any of
  // them.
  EXPECT_FALSE(processor_->GetKeyboardState().isNoteOnForChannels(0xffff, 69));
}

TEST_F(PluginProcessorTest, BypassClearsTheBlockAndFollowsTheHost) {
  MakeSinging();
  buffer_.setSize(2, 64);
  juce::FloatVectorOperations::fill(buffer_.getWritePointer(0), 0.5f, 64);
  play_head_.Set(true, 1024);
  juce::MidiBuffer midi;
  processor_->processBlockBypassed(buffer_, midi);
  // The bypassed block only publishes its commands; they reach the listener here.
  processor_->DeliverPublishedCommands();
  EXPECT_EQ(buffer_.getMagnitude(0, 64), 0.0f);
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));
}

TEST_F(PluginProcessorTest, UntouchedSongTakesTheHostTempoOnTheMessageThread) {
  Make();
  Prepare(RATE);
  // Built by hand because the block has to carry a tempo as well as the transport state.
  juce::AudioPlayHead::PositionInfo info;
  info.setBpm(90.0);
  info.setIsPlaying(false);
  play_head_.position = info;
  buffer_.setSize(2, 512);
  juce::MidiBuffer midi;
  // Called directly, so that the song can be read between the block and the delivery of what it
  // published.
  processor_->processBlock(buffer_, midi);
  double tempo = 0.0;
  singer_->GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_EQ(tempo, 120.0) << "the audio thread does not edit the song";
  processor_->DeliverPublishedCommands();
  singer_->GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_EQ(tempo, 90.0);
  // Taking it marks the tempo track edited: a later host tempo leaves the song alone.
  info.setBpm(80.0);
  play_head_.position = info;
  Process();
  singer_->GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_EQ(tempo, 90.0);
}

}  // namespace
}  // namespace dwtest

namespace dwtest {
namespace {

TEST_F(PluginProcessorTest, HostStateIsAppliedAtOnceAndAnEquivalentOneIsIgnored) {
  MakeSinging();
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  state.setProperty("TempoSync", false, nullptr);
  const juce::MemoryBlock bytes = Bytes(state);
  // On the message thread the state is taken within the call, so nothing is left pending for the
  // next prepare.
  processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
  EXPECT_FALSE(processor_->IsStateInformationDirty());
  // A prepare after the state was applied must not apply it a second time; the count of 3 below
  // would then be 2.
  Prepare(RATE);
  EXPECT_EQ(std::count(commands_.received.begin(), commands_.received.end(), 3), 1) << "applied once";
  EXPECT_EQ(commands_.received.back(), 3);

  juce::UndoManager& history = *singer_->undo_manager_;
  history.beginNewTransaction();
  // An undoable edit serves as the witness: it can still be undone afterwards only if the same
  // bytes did not reload the song.
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(7680, 480, "lo"), &history));
  commands_.received.clear();
  processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
  Prepare(RATE);
  EXPECT_TRUE(std::find(commands_.received.begin(), commands_.received.end(), 3) == commands_.received.end());
  EXPECT_TRUE(history.canUndo()) << "the same chunk reloads nothing";
}

TEST_F(PluginProcessorTest, BytesThatAreNoStateLeaveTheTrackAlone) {
  MakeSinging();
  // A well-formed tree, refused for its root type alone.
  const juce::MemoryBlock otherRoot = Bytes(juce::ValueTree("Song"));
  const char damaged[] = {'\x05', 'S', 't', 'a'};
  // A state root claiming 2^31 - 1 children: JUCE's own reader would reserve room for all of them.
  juce::MemoryOutputStream crafted;
  // Written field by field in JUCE's tree format: the type name, the number of properties, the
  // number of children. The data ends there, so the claimed children do not follow.
  crafted.writeString("StateInformation");
  crafted.writeCompressedInt(0);
  crafted.writeCompressedInt(0x7fffffff);
  const std::pair<const void*, int> cases[] = {{nullptr, 0},
                                               {otherRoot.getData(), static_cast<int>(otherRoot.getSize())},
                                               {damaged, static_cast<int>(sizeof(damaged))},
                                               {crafted.getData(), static_cast<int>(crafted.getDataSize())}};
  // One processor takes all the cases in turn, so a trace left by any of them would show in the
  // checks after it.
  for (const auto& [data, size] : cases) {
    SCOPED_TRACE(size);
    processor_->setStateInformation(data, size);
    EXPECT_FALSE(processor_->IsStateInformationDirty());
    EXPECT_EQ(processor_->GetStateTree().getNumChildren(), 0);
  }
}

}  // namespace
}  // namespace dwtest
