// The effect's processor: buses, the block sung over the host's audio, bypass, construction
// and the excitation mode carried by its states.

#include <algorithm>
#include <cmath>

#include "app/editor/application_command_ids.h"
#include "app/wrapper/adaptive_mel_cepstral_analysis.h"
#include "app/plugin_track/plugin_command_table.h"
#include "plugin/processor/singer_plugin_processor.h"
#include "tests/effect/chorisk/chorisk_processor_rig.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {
namespace {

// The excitation the wrapper makes of `host` (16-bit scale) with a fresh analysis.
std::vector<double> Whitened(const std::vector<double>& host) {
  // The analysis, its state and the 30-value cepstrum live across the whole loop, so each output
  // depends on the samples before it. Starting them anew on each call makes equal input give equal
  // output.
  AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer state;
  std::vector<double> cepstrum(30, 0.0);
  std::vector<double> out;
  for (double x : host) out.push_back(analysis.Run(x, state, cepstrum));
  return out;
}

// What the fake engine was given as excitation by each render, in order.
std::vector<std::vector<double>> Excitations() {
  // Calls accumulate in the fake engine, so tests compare the count before and after a block, or
  // index from the end, instead of expecting an empty list.
  std::vector<std::vector<double>> given;
  for (const FakeEngineCall& call : FakeEngine::Get().Calls("Excitation")) given.push_back(call.numbers);
  return given;
}

// Adds the helpers that fill a block, run it, and build and load states. Tests and derived
// fixtures make the processor themselves, because some must change the configuration or the voice
// catalogue first.
class EffectProcessorTest : public EffectTrackTest {
 protected:
  void SetUp() override {
    EffectTrackTest::SetUp();
  }
  void TearDown() override {
    // The voice's file check runs on a thread held by the singer. It is waited for without a time
    // limit, before the base tear-down and before the voice folder is deleted. A test that
    // destroyed its last track leaves singer_ null.
    if (singer_ != nullptr && singer_->voice_hash_check_thread_ != nullptr) {
      singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
    }
    EffectTrackTest::TearDown();
    // The configuration is one instance for the whole test program, so the voice a test selected
    // would otherwise still be set for the next one.
    Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // A block of `channels` channels holding `input` in channel 0 and `right` (or `input`) in channel 1.
  void Fill(int channels, const std::vector<float>& input, const std::vector<float>& right = {}) {
    // The buffer takes its length from `input`, so `right` must not be longer or the copy would
    // run past the channel's end.
    buffer_.setSize(channels, static_cast<int>(input.size()));
    for (int channel = 0; channel < channels; ++channel) {
      const std::vector<float>& source = channel == 1 && !right.empty() ? right : input;
      std::copy(source.begin(), source.end(), buffer_.getWritePointer(channel));
    }
  }
  // One host block, then the editor's poll of what it published.
  std::vector<float> Run() {
    // The block is processed in place, so buffer_ holds output afterwards and has to be filled
    // again before the next run. Only channel 0 is returned; the commands the block published
    // reach commands_ through the delivery.
    juce::MidiBuffer midi;
    processor_->processBlock(buffer_, midi);
    processor_->DeliverPublishedCommands();
    return {buffer_.getReadPointer(0), buffer_.getReadPointer(0) + buffer_.getNumSamples()};
  }

  // A state with one note "la" at `clock`, the installed voice and, when given, the excitation attribute.
  static juce::ValueTree State(int clock, std::optional<bool> excitation) {
    // The note is written into a throwaway instrument track, which then writes the state, so the
    // processor under test is not touched. The attribute is set on the singer configuration that
    // AddStateInformation put into the state.
    std::unique_ptr<SentryWrapper> none;
    TestSinger track(none, TrackVariant::PLUGIN);
    EXPECT_TRUE(track.GetScore().note_track_.AddEvent(Note(clock, 960, "la"), nullptr));
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    track.AddStateInformation(state, false);
    if (excitation.has_value()) {
      state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_EXCITATION, *excitation, nullptr);
    }
    state.appendChild(AnnVoice("1.0"), nullptr);
    return state;
  }
  // Loads through setStateInformation, the entry point a host uses to restore a plug-in; Import
  // below takes the stream entry point.
  void Restore(const juce::ValueTree& tree) { Restore(*processor_, tree); }
  static void Restore(PluginTrackProcessor& processor, const juce::ValueTree& tree) {
    const juce::MemoryBlock bytes = Bytes(tree);
    processor.setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
  }
  void Import(const juce::ValueTree& tree) {
    const juce::MemoryBlock bytes = Bytes(tree);
    juce::MemoryInputStream input(bytes, false);
    processor_->SetStateInformation(input);
  }

  // Given to the processor only by EffectStateTest; the other fixtures leave it unused.
  RecordingMessageBoxes boxes_;
};

// Rises from -100 to 99 steps and starts over every 200 samples. With a step of 0.001, sample 0 is
// -0.1, sample 150 is 0.05 and sample 200 is -0.1 again.
std::vector<float> Ramp(int length, float step) {
  std::vector<float> ramp(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) ramp[static_cast<size_t>(i)] = step * static_cast<float>(i % 200 - 100);
  return ramp;
}

TEST_F(EffectProcessorTest, TakesEveryMonoOrStereoPairAndStartsStereoInAndOut) {
  Make();
  EXPECT_EQ(processor_->getName(), "Chorisk");
  EXPECT_FALSE(processor_->acceptsMidi());
  EXPECT_EQ(processor_->getTotalNumInputChannels(), 2);
  EXPECT_EQ(processor_->getTotalNumOutputChannels(), 2);
  EXPECT_EQ(processor_->getBus(true, 0)->getName(), "Input");
  EXPECT_EQ(processor_->getBus(false, 0)->getName(), "Output");

  const juce::AudioChannelSet mono = juce::AudioChannelSet::mono();
  const juce::AudioChannelSet stereo = juce::AudioChannelSet::stereo();
  const juce::AudioChannelSet surround = juce::AudioChannelSet::create5point1();
  struct Case {
    std::optional<juce::AudioChannelSet> input;
    juce::AudioChannelSet output;
    bool accepted;
  };
  // A pair is accepted when both sides are mono or stereo. std::nullopt stands for a layout
  // without an input bus, which the effect must refuse because it sings over its input.
  const Case cases[] = {{stereo, stereo, true},   {mono, mono, true},       {mono, stereo, true},
                        {stereo, mono, true},     {std::nullopt, stereo, false}, {surround, stereo, false},
                        {stereo, surround, false}, {surround, surround, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.input ? c.input->getDescription() : juce::String("none")) + " -> " + c.output.getDescription());
    juce::AudioProcessor::BusesLayout layout;
    if (c.input) layout.inputBuses.add(*c.input);
    layout.outputBuses.add(c.output);
    EXPECT_EQ(processor_->checkBusesLayoutSupported(layout), c.accepted);
  }
}

TEST_F(EffectProcessorTest, ConstructionMarksTheTrackTheClientAndTheRelease) {
  // Reporting has to be on before the processor is made, since the release is expected right after
  // construction.
  Config::GetInstance().SetSendingReport(true);
  Make();
  EXPECT_EQ(releases_, std::vector<juce::String>{"Arvelle Song Editor(Effect)@1.12.2.1"});
  EXPECT_TRUE(singer_->excitation_mode_.load());
  // An instrument made while the effect lives shares the client and leaves its identity alone.
  TestSinger* const effectSinger = singer_;
  // This points singer_ at the instrument's track, which is why the effect's was kept. The
  // identity is read through the instrument, yet must still say "effect".
  auto instrument = MakeProcessorOf<SingerPluginProcessor, TrackVariant::PLUGIN>();
  const ZelbrookApiClient::Identity& identity = instrument->GetServiceClient().GetIdentity();
  EXPECT_EQ(identity.client_kind, "effect");
  EXPECT_EQ(identity.app_version, "1.12.2.1");
  EXPECT_EQ(identity.host_name, PluginTrackProcessor::HostName());
  EXPECT_FALSE(identity.system_description.isEmpty());
  // The fixture's singer is the effect's again once the instrument is gone.
  instrument.reset();
  // The tear-down reads the check thread through singer_, so it must not be left pointing at the
  // track of the destroyed instrument.
  singer_ = effectSinger;
}

// A singing effect at 48 kHz, host playing from 0.
class EffectBlockTest : public EffectProcessorTest {
 protected:
  void SetUp() override {
    EffectProcessorTest::SetUp();
    MakeSinging();
    play_head_.Set(true, 0);
  }
};

// Compares what the engine received with an analysis of the same audio computed here, then checks
// that the output is the engine's ramp and not the input.
TEST_F(EffectBlockTest, TheBlocksAudioExcitesTheVoiceAndTheSongReplacesIt) {
  const std::vector<float> left = Ramp(512, 0.001f);
  const std::vector<float> right = Ramp(512, -0.0005f);
  struct Case {
    const char* name;
    int channels;
    bool excitation;
  };
  const Case cases[] = {{"mono", 1, true}, {"stereo", 2, true}, {"off", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    singer_->excitation_mode_ = c.excitation;
    // The play head stays at 0 in all three cases, so the audio already rendered there is dropped
    // to make each case render the block again.
    singer_->ClearSynthesizedBuffer(0);
    const size_t before = Excitations().size();
    Fill(c.channels, left, right);
    const std::vector<float> out = Run();
    std::vector<double> host;
    for (size_t i = 0; i < left.size(); ++i) {
      // The expected host signal is mono at 16-bit scale. In the stereo case, sample 0 is half of
      // -0.1 + 0.05, or -0.025, times 32768, which gives about -819.2; in the mono case it is
      // about -3276.8.
      host.push_back(c.channels == 1 ? left[i] * 32768.0 : 0.5 * (left[i] + right[i]) * 32768.0);
    }
    const std::vector<std::vector<double>> given = Excitations();
    if (c.excitation) {
      // One block must cause exactly one excitation call; a second would mean the analysis ran
      // over the same audio twice.
      ASSERT_EQ(given.size(), before + 1);
      const std::vector<double> expected = Whitened(host);
      ASSERT_EQ(given.back().size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(given.back()[i], expected[i], 1e-9) << i;
    } else {
      EXPECT_EQ(given.size(), before) << "no excitation while the mode is off";
    }
    // The song's render, whatever the block held.
    EXPECT_EQ(out[7], static_cast<float>(FakeEngine::RampSample(7) / 32768.0));
    if (c.channels == 2) {
      EXPECT_EQ(buffer_.getSample(1, 300), out[300]);
    }
  }
}

TEST_F(EffectBlockTest, AFailedRenderKeepsTheHostsAudioAndReportsIt) {
  RefuseNextCall("Synthesize");
  const std::vector<float> input = Ramp(256, 0.002f);
  Fill(2, input);
  // Drops what set-up published, so a 12 found below belongs to the failed render. Other commands
  // may come with it.
  commands_.received.clear();
  EXPECT_EQ(Run(), input);
  EXPECT_NE(std::find(commands_.received.begin(), commands_.received.end(), 12), commands_.received.end());
}

TEST_F(EffectBlockTest, BypassPassesTheAudioAndFollowsTheHost) {
  play_head_.Set(true, 1024);
  const std::vector<float> input = Ramp(64, 0.003f);
  Fill(2, input);
  juce::MidiBuffer midi;
  processor_->processBlockBypassed(buffer_, midi);
  processor_->DeliverPublishedCommands();
  // Channel 1 is read here because Run only ever looks at channel 0; Fill gave both the same
  // input.
  EXPECT_EQ(std::vector<float>(buffer_.getReadPointer(1), buffer_.getReadPointer(1) + 64), input);
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
  // The whole list is compared, so the order counts. Nothing is cleared beforehand, which also
  // requires set-up to have left no commands.
  EXPECT_EQ(commands_.received, (std::vector<int>{5, 1}));
}

TEST_F(EffectBlockTest, WithoutAPlayHeadOnlyTheEditorSingsAndAdvances) {
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(5760, 480, "lu"), nullptr));  // no longer untouched
  processor_->setPlayHead(nullptr);
  // With no host position and the editor stopped, the block must come out silent: the host's audio
  // is replaced, not passed through.
  Fill(2, Ramp(512, 0.001f));
  Run();
  EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::STOPPED);
  EXPECT_EQ(buffer_.getMagnitude(0, 512), 0.0f) << "the preview, silent without keys";
  // One second at 48 kHz is sample 48000, so the next block starts with ramp sample 48000 and
  // leaves the position at 48000 + 512 = 48512.
  processor_->GetPluginStatus().UpdatePositionFromEditor(1.0);
  processor_->GetPluginStatus().SetToPlayModeFromEditor();
  commands_.received.clear();
  Fill(2, Ramp(512, 0.001f));
  const std::vector<float> out = Run();
  EXPECT_EQ(out[0], static_cast<float>(FakeEngine::RampSample(48000) / 32768.0));
  EXPECT_EQ(processor_->GetPluginStatus().GetPosition().getTimeInSamples().orFallback(-1), 48512);
  EXPECT_EQ(commands_.received, std::vector<int>{1});
}

TEST_F(EffectProcessorTest, AnEmptySongTakesTheHostTempoOr120) {
  for (const std::optional<double> bpm : {std::optional<double>(98.0), std::optional<double>()}) {
    SCOPED_TRACE(bpm.value_or(0.0));
    // A new processor in each pass keeps the 98 taken in the first from answering for the 120
    // expected in the second.
    Make();
    Prepare(RATE);
    juce::AudioPlayHead::PositionInfo info;
    if (bpm) info.setBpm(*bpm);
    play_head_.position = info;
    Process();
    DispatchPendingMessages();
    // Zero is neither expected tempo, so a lookup that writes nothing fails the comparison.
    double tempo = 0.0;
    singer_->GetScore().tempo_track_->GetTempo(0, tempo);
    EXPECT_EQ(tempo, bpm.value_or(120.0));
  }
}

// Blocks of equal audio from the song's start: after `between`, does the next block at 0 sing on a fresh analysis
// (its excitation equal to the first block's), and where does the track stand right after `between`?
class EffectRestartTest : public EffectBlockTest {
 protected:
  // Renders at 0, at 256 and, after `between`, at 0 again. The last excitation is compared with
  // the third from the end, so `between` must not cause an excitation call itself. The middle
  // block moves the analysis out of its fresh state; without it, a missing restart could go
  // unnoticed.
  std::pair<bool, int> Restart(const std::function<void()>& between) {
    const std::vector<float> input = Ramp(256, 0.002f);
    play_head_.Set(true, 0);
    Fill(2, input);
    Run();
    play_head_.Set(true, 256);
    Fill(2, input);
    Run();
    between();
    // Read before the next block moves it: 0 if `between` sent the track back, 512 if the two
    // blocks' 256 samples each still stand.
    const int position = singer_->play_position_.load();
    play_head_.Set(true, 0);
    Fill(2, input);
    Run();
    const std::vector<std::vector<double>> given = Excitations();
    return {given.size() >= 3 && given[given.size() - 3] == given.back(), position};
  }
};

TEST_F(EffectRestartTest, EditsPreparesAndHostStartsStartTheAnalysisAfresh) {
  EXPECT_EQ(Restart([this] {
              { const TrackChange change(singer_->GetTrackListener()); }
              // The inner braces ended the change, so processing must already be running again
              // here.
              EXPECT_FALSE(processor_->isSuspended());
            }),
            std::make_pair(true, 0))
      << "after an edit";
  EXPECT_EQ(Restart([this] {
              // Going to another rate and back leaves the rate as it was, so the third block can
              // be compared with the first.
              Prepare(44100.0);
              Prepare(RATE);
            }),
            std::make_pair(true, 0))
      << "after a prepare in range";
  // The host's stop and start: the restart comes with the start, in the next block.
  EXPECT_TRUE(Restart([this] {
                play_head_.Set(false, 0);
                Process();
                EXPECT_EQ(processor_->GetPluginStatus().GetTransportState(), PluginStatus::STOPPED);
              }).first)
      << "after the host starts again";
  // Only the position is checked: 256 + 256 = 512 shows that the refused rate did not send the
  // track back to 0.
  EXPECT_EQ(Restart([this] { processor_->prepareToPlay(100.0, 512); }).second, 512) << "out of range: carried on";
}

// The effect's states: a voice installed, a processor holding a song of its own.
class EffectStateTest : public EffectProcessorTest {
 protected:
  void SetUp() override {
    EffectProcessorTest::SetUp();
    // The catalogue is written before the processor is made, so the voice that State puts into
    // each state is already installed when a load looks for it.
    WriteCatalogue({"1.0"});
    Make();
    processor_->SetMessageBoxes(boxes_);
  }
};

TEST_F(EffectStateTest, BothLoadsTakeTheExcitationTheStateCarries) {
  struct Case {
    const char* name;
    bool import;
    std::optional<bool> saved;
    bool expected;
  };
  const Case cases[] = {{"restore, off", false, false, false},
                        {"restore, absent", false, std::nullopt, true},
                        {"import, off", true, false, false},
                        {"import, absent", true, std::nullopt, true}};
  int clock = 3840;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switching the mode on first makes each "off" row a real change instead of a leftover from
    // the row before.
    singer_->SetExcitationMode(true);
    clock += 960;  // every state differs from the one before
    c.import ? Import(State(clock, c.saved)) : Restore(State(clock, c.saved));
    EXPECT_EQ(singer_->excitation_mode_.load(), c.expected);
    // The clock identifies the state: 4800, 5760, 6720 and 7680 in turn. A load that kept the
    // earlier song would fail here.
    EXPECT_EQ(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK], juce::var(clock));
  }
}

TEST_F(EffectStateTest, AnEqualModeLeavesOnlyTheBreadcrumbs) {
  // Taken before the restore, because a mode switch reloads the voice and would add a further
  // initialisation to the state's own.
  const size_t loads = FakeEngine::Get().Calls("Initialize").size();
  Restore(State(3840, true));
  EXPECT_TRUE(singer_->excitation_mode_.load());
  EXPECT_EQ(Crumbs("excitation is not changed."), 1u);
  // Only the state's own voice load initialised the engine.
  EXPECT_EQ(FakeEngine::Get().Calls("Initialize").size(), loads + 1);
}

TEST_F(EffectStateTest, TheImportSwitchesAfterTheSongAndBeforeTheVoiceAndUndoKeepsTheMode) {
  Restore(State(3840, true));
  // Both listener roles write to one log, so the order between the mode switch and the voice loads
  // can be checked. The two pointers must be set before it is registered.
  struct Watch : DWSingerWrapper::ExcitationListener, DWSingerWrapper::VoiceListener {
    TestSinger* singer;
    PluginTrackProcessor* processor;
    std::vector<std::string> log;
    void ExcitationChanged(bool) override {
      // Reading the note at the moment of the callback shows which song is in place: 5760 is the
      // import's, 3840 the earlier one's.
      const juce::var clock = singer->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK];
      log.push_back("excitation at clock " + clock.toString().toStdString());
    }
    void VoiceChanged(juce::ValueTree, juce::ValueTree) override {
      log.push_back(processor->isSuspended() ? "voice, suspended" : "voice, running");
    }
    void VoiceHashCheckStarted() override {}
    void VoiceHashCheckCompleted(bool) override {}
  } watch;
  watch.singer = singer_;
  watch.processor = processor_.get();
  singer_->excitation_listeners_.add(&watch);
  singer_->voice_listeners_.add(&watch);
  Import(State(5760, false));
  // The watch is a local object, so it is unregistered before it goes, and before the undo so that
  // the log covers the import alone.
  singer_->excitation_listeners_.remove(&watch);
  singer_->voice_listeners_.remove(&watch);
  // The excitation switch reloads the voice itself, then the import's own voice step follows; processing stays
  // suspended through both.
  EXPECT_EQ(watch.log, (std::vector<std::string>{"excitation at clock 5760", "voice, suspended", "voice, suspended"}));
  EXPECT_FALSE(processor_->isSuspended());
  EXPECT_FALSE(singer_->excitation_mode_.load());

  // One undo takes the whole imported song back, from the note at 5760 to the one at 3840, while
  // the mode stays off.
  ASSERT_TRUE(singer_->Undo());
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_CLOCK], juce::var(3840));
  EXPECT_FALSE(singer_->excitation_mode_.load()) << "the mode is no step of the load";
}

TEST_F(EffectStateTest, TheRestoreStaysSuspendedToItsEndAndUnfreezesWithoutAConfig) {
  FreezeOnFile(*singer_, std::vector<float>(64, 0.1f));
  std::vector<std::pair<int, bool>> seen;
  // Records each command with whether processing was suspended when it arrived, which cannot be
  // told once the load has returned.
  struct Watcher : ProcessorCommandIDListener {
    PluginTrackProcessor* processor;
    std::vector<std::pair<int, bool>>* seen;
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override { seen->emplace_back(id, processor->isSuspended()); }
  } watcher;
  watcher.processor = processor_.get();
  watcher.seen = &seen;
  processor_->AddCommandListener(&watcher);
  // No "SignerConfig": the mode stays, the track unfreezes.
  juce::ValueTree state = State(3840, false);
  state.removeChild(state.getChildWithName(TAG_SINGER_CONFIG), nullptr);
  Restore(state);
  EXPECT_TRUE(singer_->excitation_mode_.load());
  EXPECT_EQ(singer_->freeze_state_.load(), 0);

  // Only the second restore is judged. It turns the mode from on to off, so it includes a switch
  // in the middle of the load.
  seen.clear();
  Restore(State(4800, false));
  processor_->RemoveCommandListener(&watcher);
  EXPECT_FALSE(singer_->excitation_mode_.load());
  ASSERT_FALSE(seen.empty());
  // The last command of the load, 3, must still arrive suspended; processing resumes only after
  // it, as the check below confirms.
  EXPECT_EQ(seen.back(), std::make_pair(3, true)) << "the switch's own after-change does not resume the load";
  EXPECT_FALSE(processor_->isSuspended());
}

// A host saving on its own thread while the editors edit the song gets a whole state every time, which loads back
// as it was saved.
TEST_F(EffectStateTest, SavingOnTheHostsThreadWhileTheSongIsEditedWritesWholeStates) {
  WriteCatalogue({"1.0", "2.0"});
  // An effect starts with the mode on, so saving with it off shows that the reloaded mode came
  // from the state.
  Restore(State(3840, false));
  ASSERT_TRUE(singer_->voice_information_.isValid());
  SaveWhileEditingThenReload();
  EXPECT_FALSE(singer_->excitation_mode_.load()) << "the reloaded track's";
}

TEST_F(EffectProcessorTest, TheInstrumentIgnoresAnExcitationInItsState) {
  WriteCatalogue({"1.0"});
  auto instrument = MakeProcessorOf<SingerPluginProcessor, TrackVariant::PLUGIN>();
  Restore(*instrument, State(3840, true));
  EXPECT_FALSE(singer_->excitation_mode_.load());
  // The thread is waited for here, while its singer still exists. Clearing singer_ afterwards
  // makes the tear-down skip its own wait.
  if (singer_->voice_hash_check_thread_ != nullptr) singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
  instrument.reset();
  singer_ = nullptr;
}

// Fills the command state by hand, so the table's rules are tested without a processor or a
// window.
TEST(EffectCommandTable, TransportAndExcitationRowsFollowTheTrack) {
  using namespace ApplicationCommandIDs;
  juce::UndoManager undo;
  struct Case {
    const char* name;
    int play_state;
    bool view;
    bool excitation;
    bool transport_enabled;
    bool pitch_enabled;
    bool insert_enabled;
  };
  // Without an editor view, transport is off when the host plays or the mode is on. With a view it
  // stays on, as the last row shows with both at once. Pitch follows the mode alone, and insertion
  // needs play state 0.
  const Case cases[] = {{"stopped, mode off", 0, false, false, true, true, true},
                        {"stopped, mode on", 0, false, true, false, false, true},
                        {"host playing", 1, false, false, false, true, false},
                        {"editor playing, mode off", 3, false, false, true, true, false},
                        {"view, host playing, mode on", 1, true, true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PluginCommandState state;
    state.play_state = c.play_state;
    state.has_editor_view = c.view;
    state.excitation_mode = c.excitation;
    state.undo_manager = &undo;
    for (juce::CommandID id : {PLUGIN_PLAY, PLUGIN_STOP, PLUGIN_RETURN_TO_ZERO}) {
      juce::ApplicationCommandInfo info(id);
      ASSERT_TRUE(FillPluginCommandInfo(id, state, info));
      EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, c.transport_enabled) << id;
      ASSERT_FALSE(info.defaultKeypresses.isEmpty());
      // The default key carries Shift exactly when there is an editor view, whatever the play
      // state or mode.
      EXPECT_EQ(info.defaultKeypresses[0].getModifiers().isShiftDown(), c.view) << id;
    }
    for (juce::CommandID id : {EDIT_PITCH, EDIT_VIBRATO, EDIT_HUSKINESS, EDIT_TIMING}) {
      juce::ApplicationCommandInfo info(id);
      ASSERT_TRUE(FillPluginCommandInfo(id, state, info));
      // Timing is the control in this group: it must stay enabled in every row, even where the
      // mode locks the other three.
      EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, id == EDIT_TIMING || c.pitch_enabled)
          << id;
    }
    for (juce::CommandID id : {INSERT_MEASURE, DELETE, DESELECT_ALL}) {
      juce::ApplicationCommandInfo info(id);
      ASSERT_TRUE(FillPluginCommandInfo(id, state, info));
      // Only the insertion depends on the row; deleting and deselecting stay enabled even during
      // playback.
      EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, id != INSERT_MEASURE || c.insert_enabled)
          << id;
    }
  }
}

}  // namespace
}  // namespace dwtest
