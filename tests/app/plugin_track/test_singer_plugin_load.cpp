/*
 * Checks what a saved track state changes in a running plug-in: notes, voice, tuning, curves,
 * tempo sync, view elements and freeze. The fixture loads a one-note song through the host's
 * setStateInformation, then the tests import further states through SetStateInformation, from a
 * stream or a file path. A successful import adds one "Load Project" undo step, so the undo
 * history doubles as the import counter. Message boxes, commands and crumbs are recorded, which
 * lets a test read what the user and the editor would have been told. Helpers clear the recorded
 * commands so that counts start at the import.
 */
#include <algorithm>
#include <filesystem>

#include "app/document/singer_editor_tags.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_fake_ara.h"
#include "tests/support/dw_padded_input_stream.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {
namespace {

// An instance that renders and shows the host's editor view.
constexpr unsigned VIEW_ROLES = dwara::AudioProcessorARAExtension::Role::PLAYBACK_RENDERER |
                                dwara::AudioProcessorARAExtension::Role::EDITOR_RENDERER |
                                dwara::AudioProcessorARAExtension::Role::EDITOR_VIEW;
// XXX marks the place of the file's version, which the test fills in before comparing.
const char* const NEWER_TEXT =
    "This file was created with a newer version of Arvelle (XXX) and some information may not be loaded "
    "correctly.\nPlease get the latest version of Arvelle from the website.";
const char* const NO_STATE = "Failed to load the track data file.";
// A notice is recorded as one string, with a bar between its title and its text.
const char* const SUBSTITUTED_NOTICE =
    "Arvelle|The following tracks are assigned different voice libraries because the voice libraries do not exist in "
    "the current environment.";

// A "Timing" list of `length` entries setting only `index` to `value`.
juce::ValueTree TimingList(int length, int index, double value) {
  // Entries not listed keep the time the loader works out itself; the tempo sync test checks this
  // on the neighbour of the set entry.
  juce::ValueTree timing(TAG_TIMING, {{ATTRIBUTE_LENGTH, length}});
  timing.appendChild(juce::ValueTree(TAG_DATA, {{ATTRIBUTE_INDEX, index}, {ATTRIBUTE_VALUE, value}}), nullptr);
  return timing;
}

class PluginLoadTest : public PluginProcessorTest {
 protected:
  void SetUp() override {
    PluginProcessorTest::SetUp();
    // The voice has to be installed before MakeLoaded, which requires a valid voice after its
    // load.
    WriteCatalogue({"1.0"});
  }
  void TearDown() override {
    // The hash check runs on its own thread, so it must end before the singer and the voice folder
    // go away. The -1 waits without a time limit.
    if (singer_ != nullptr && singer_->voice_hash_check_thread_ != nullptr) {
      singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
    }
    PluginProcessorTest::TearDown();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // A processor whose track sings one note "la" with the installed voice, with an empty history.
  void MakeLoaded() {
    Make();
    // Set before the first load so that any box it opens is recorded as well.
    processor_->SetMessageBoxes(boxes_);
    const juce::MemoryBlock bytes = Bytes(State({{3840, "la"}}, AnnVoice("1.0")));
    processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    ASSERT_TRUE(singer_->voice_information_.isValid());
    // The first load may send commands of its own, which would otherwise be counted with those of
    // the import under test.
    commands_.received.clear();
  }

  // A state with quarter notes at the given clocks, the voice when given and the track's tuning `shift`.
  static juce::ValueTree State(const std::vector<std::pair<int, const char*>>& notes, const juce::ValueTree& voice = {},
                               double shift = 0.25) {
    return SavedPluginState(TrackVariant::PLUGIN, notes, voice, shift);
  }

  // Runs the import that can be undone, unlike the host's setStateInformation in MakeLoaded, which
  // leaves the history empty.
  void Import(const juce::ValueTree& tree) {
    const juce::MemoryBlock bytes = Bytes(tree);
    // The stream reads from the block without copying it, so the block must live until the call
    // returns.
    juce::MemoryInputStream input(bytes, false);
    processor_->SetStateInformation(input);
  }

  // A stored curve without its unset tail.
  std::vector<double> Curve(size_t row) const {
    // Works on a copy, so trimming leaves the singer's curve whole. Only the end is cut: {X, 2.0,
    // X, X} becomes {X, 2.0}, and the leading X still holds its tick.
    std::vector<double> curve = singer_->frame_parameter_changes_[row];
    while (!curve.empty() && curve.back() == X) curve.pop_back();
    return curve;
  }
  int Notes() const { return singer_->GetScore().note_track_.events_.getNumChildren(); }
  // Counts undo steps, so a test that changes parameters first must clear the history for the
  // number to mean imports.
  int Imports() const { return singer_->undo_manager_->getUndoDescriptions().size(); }
  size_t Count(int command) const {
    return static_cast<size_t>(std::count(commands_.received.begin(), commands_.received.end(), command));
  }

  // Follows a host context whose tempo is `bpm` throughout, with tempo sync on.
  void FollowHostAt(double bpm) {
    // The processor has to be bound and the document made before a context can be added and
    // followed.
    processor_->SetTempoSync(true);
    host_.Bind(*processor_, VIEW_ROLES);
    host_.MakeDocument();
    processor_->timerCallback();
    // Pairs of seconds and quarter notes: at 60 bpm the first quarter ends at 1.0 s, at 120 bpm at
    // 0.5 s. Two points fix one constant tempo.
    host_.AddContext({{0.0, 0.0}, {60.0 / bpm, 1.0}});
    ASSERT_TRUE(processor_->IsTempoSyncActive());
    commands_.received.clear();
  }

  RecordingMessageBoxes boxes_;
  FakeDocumentController host_;
};

TEST_F(PluginLoadTest, ANewerFileImportsOnlyOnceItsWarningIsDismissed) {
  struct Case {
    const char* name;
    juce::var version;  // void: absent
    bool warned;
  };
  // Only the first four parts count, so 1.12.2.1.7 passes as this version, while 1.13 is already
  // newer at its second part. A missing version is accepted, but an empty one is treated as newer.
  const Case cases[] = {{"this version", "1.12.2.1", false}, {"older", "1.11.9", false},
                        {"more parts behind the same four", "1.12.2.1.7", false}, {"absent", {}, false},
                        {"newer", "1.13", true}, {"empty", "", true}};
  MakeLoaded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    // The cases share one processor and its history grows, so each is measured against its own
    // starting count.
    const int before = Imports();
    juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
    if (!c.version.isVoid()) state.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, c.version, nullptr);
    Import(state);
    if (c.warned) {
      ASSERT_EQ(boxes_.questions.size(), 1u);
      EXPECT_EQ(boxes_.questions[0].title, "Warning");
      EXPECT_EQ(boxes_.questions[0].text, juce::String(NEWER_TEXT).replace("XXX", c.version.toString()));
      EXPECT_EQ(Imports(), before) << "nothing loads while the warning is open";
      // The import runs inside this call. The stream from Import is gone by now, so the state must
      // have been read before the question was asked.
      boxes_.questions[0].answered(1);
    } else {
      EXPECT_TRUE(boxes_.questions.empty());
    }
    EXPECT_EQ(Imports(), before + 1);
    EXPECT_EQ(Notes(), 2);
  }
}

TEST_F(PluginLoadTest, TwoNewerImportsShowTwoWarningsAndImportTwice) {
  MakeLoaded();
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  state.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, "2.0", nullptr);
  Import(state);
  Import(state);
  // The second import neither replaces nor joins the first one's question; each keeps its own
  // pending load and gives its own undo step.
  ASSERT_EQ(boxes_.questions.size(), 2u);
  boxes_.questions[0].answered(1);
  boxes_.questions[1].answered(1);
  EXPECT_EQ(singer_->undo_manager_->getUndoDescriptions(), juce::StringArray({"Load Project", "Load Project"}));
}

TEST_F(PluginLoadTest, AStreamWithoutATrackStateOrLongerThanAnyChangesNothingAndShowsAnError) {
  // 256 << 20 is 268,435,456 bytes, or 256 MiB.
  constexpr juce::int64 LIMIT = 256 << 20;
  MakeLoaded();
  // A marker in the tree: a failed load must not remove view elements, as a successful one would.
  processor_->GetStateTree().appendChild(juce::ValueTree(TAG_EDITOR, {{"Width", 640}}), nullptr);
  const juce::MemoryBlock other = Bytes(juce::ValueTree("Project"));
  // A whole track state of two notes, which only the stream's length spoils.
  const juce::MemoryBlock state = Bytes(State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0")));
  const auto size = [](const juce::MemoryBlock& bytes) { return static_cast<juce::int64>(bytes.getSize()); };
  struct Case {
    const char* name;
    juce::MemoryBlock bytes;
    juce::int64 length;
    juce::int64 told;  // the length the stream tells; -1 for none
  };
  // The last two hold a valid state, so only length can reject them. One stream claims 1 << 40
  // bytes and can be refused on that claim; the other tells no length, so the limit has to be
  // noticed while reading, here one byte past it.
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"not a tree", juce::MemoryBlock("garbage!", 8), 8, 8},
      {"another tree", other, size(other), size(other)},
      {"a state that claims a huge length", state, size(state), juce::int64{1} << 40},
      {"a state of unknown length past the limit", state, LIMIT + 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    PaddedInputStream input(c.bytes, c.length, c.told);
    processor_->SetStateInformation(input);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, "Error");
    EXPECT_EQ(boxes_.questions[0].text, NO_STATE);
    EXPECT_EQ(Notes(), 1);
    EXPECT_EQ(Imports(), 0);
    EXPECT_TRUE(processor_->GetStateTree().getChildWithName(TAG_EDITOR).isValid());
    // With nothing loaded, no listener may be told to refresh.
    EXPECT_TRUE(commands_.received.empty());
    EXPECT_FALSE(boxes_.shown.contains(SUBSTITUTED_NOTICE));
  }
}

TEST_F(PluginLoadTest, AMissingVoiceFallsBackToTheNewestInstalledWithANotice) {
  MakeLoaded();
  // The catalogue changes after the processor was made, so the import has to look at it afresh to
  // find 2.0.
  WriteCatalogue({"1.0", "2.0"});
  Import(State({{3840, "la"}}, AnnVoice("3.0")));
  EXPECT_EQ(singer_->voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "2.0");
  EXPECT_EQ(boxes_.shown, juce::StringArray(SUBSTITUTED_NOTICE));

  boxes_.shown.clear();
  // An exact match wins even though 2.0 is newer, and then there is nothing to announce.
  Import(State({{3840, "la"}}, AnnVoice("1.0")));
  EXPECT_EQ(singer_->voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "1.0");
  EXPECT_TRUE(boxes_.shown.isEmpty());
}

TEST_F(PluginLoadTest, TheFilesTempoSyncCountsOnlyWithChildrenAndAFollowedContext) {
  struct Case {
    const char* name;
    bool context;
    bool children;
    juce::var stored;  // void: absent
    bool after;
  };
  // Sync is on before each import. With a followed context and children, a missing attribute
  // counts as off; without either of the two, even a stored false is passed over and sync stays
  // on.
  const Case cases[] = {{"followed, on", true, true, true, true},
                        {"followed, off", true, true, false, false},
                        {"followed, absent", true, true, {}, false},
                        {"followed, no children", true, false, false, true},
                        {"no context", false, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLoaded();
    processor_->SetTempoSync(true);
    if (c.context) FollowHostAt(60.0);
    juce::ValueTree state = c.children ? State({{3840, "la"}}) : juce::ValueTree(TAG_PLUGIN_ROOT);
    if (!c.stored.isVoid()) state.setProperty(ATTRIBUTE_TEMPO_SYNC, c.stored, nullptr);
    Import(state);
    EXPECT_EQ(processor_->GetTempoSync(), c.after);
    // Command 11 goes out once when both conditions hold, even in the first case, where the
    // setting does not change.
    EXPECT_EQ(Count(11), c.context && c.children ? 1u : 0u);
    double tempo = 0.0;
    singer_->GetScore().tempo_track_->GetTempo(0, tempo);
    EXPECT_DOUBLE_EQ(tempo, c.context && c.after ? 60.0 : 120.0) << "the host's tempo rules while synced";
    // Each case makes its own processor, so the old one is taken down here in the order TearDown
    // uses: thread first, then the processor.
    if (singer_->voice_hash_check_thread_ != nullptr) singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    // TearDown looks through this pointer, so it must not keep pointing at the singer that went
    // with the processor.
    singer_ = nullptr;
    commands_.received.clear();
  }
}

TEST_F(PluginLoadTest, OneUndoTakesTheWholeImportBack) {
  MakeLoaded();
  singer_->ChangeGlobalParameter(GLOBAL_TUNE, 0.1);
  // The parameter change may leave a step of its own, and the history is expected to hold the
  // import alone.
  singer_->undo_manager_->clearUndoHistory();
  // A ValueTree is a shared handle; without a copy this could follow the import and the comparison
  // after undo would prove nothing.
  const juce::ValueTree voiceBefore = singer_->voice_information_.createCopy();
  // Keeps 1.0 installed beside 2.0, so that undo has the earlier voice to go back to.
  WriteCatalogue({"1.0", "2.0"});

  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("2.0"), 0.5);
  state.getChildWithName(TAG_GLOBAL_PARAMETERS).setProperty("GlobalTune", 0.3, nullptr).setProperty("GlobalHusky", 0.7, nullptr);
  state.getChildWithName(TAG_PARAMETER)
      .appendChild(SingerParameterFormatter::CreateFrameParameterChanges("LogF0CTick", {X, X, 5.0, 5.0}), nullptr);
  Import(state);
  EXPECT_EQ(singer_->undo_manager_->getUndoDescriptions(), juce::StringArray("Load Project"));
  EXPECT_EQ(Notes(), 2);
  EXPECT_EQ(singer_->voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "2.0");
  EXPECT_DOUBLE_EQ(singer_->GetVocoderLogF0Shift(), 0.5);
  EXPECT_DOUBLE_EQ(singer_->GetGlobalParameter(GLOBAL_TUNE), 0.3);
  EXPECT_DOUBLE_EQ(singer_->GetGlobalParameter(GLOBAL_HUSKINESS), 0.7);
  EXPECT_EQ(Curve(1), (std::vector<double>{X, X, 5.0, 5.0}))
      << "a curve whose first values are unset starts at its first set coarse tick";

  // A single call must restore notes, voice, tuning, global values and curves together; 0.25 is
  // the shift MakeLoaded's state had by default.
  ASSERT_TRUE(singer_->Undo());
  EXPECT_EQ(Notes(), 1);
  EXPECT_EQ(singer_->voice_information_[ATTRIBUTE_VOICE_VERSION], voiceBefore[ATTRIBUTE_VOICE_VERSION]);
  EXPECT_DOUBLE_EQ(singer_->GetVocoderLogF0Shift(), 0.25);
  EXPECT_DOUBLE_EQ(singer_->GetGlobalParameter(GLOBAL_TUNE), 0.1);
  EXPECT_TRUE(Curve(1).empty());
}

TEST_F(PluginLoadTest, AFileWithoutGlobalParametersSetsAllFiveToZero) {
  MakeLoaded();
  for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
    // Starting from 0.2 makes a later zero the work of the import rather than an untouched
    // default.
    singer_->ChangeGlobalParameter(static_cast<DWGlobalParameterID>(id), 0.2);
  }
  Import(State({{3840, "la"}}, AnnVoice("1.0")));
  for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(singer_->GetGlobalParameter(static_cast<DWGlobalParameterID>(id)), 0.0);
  }
}

TEST_F(PluginLoadTest, WithTempoSyncTheStoredTimingAndFrameCurvesKeepTheirTicks) {
  MakeLoaded();
  FollowHostAt(60.0);
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  // Needed because a missing attribute would switch sync off and the file's own tempo would apply.
  state.setProperty(ATTRIBUTE_TEMPO_SYNC, true, nullptr);
  // The timing the imported song gets at the host's tempo: the same song loaded once.
  Import(state);
  std::vector<double> timing;
  singer_->GetElapsedTimeParameter(timing, true);
  ASSERT_GT(timing.size(), 12u);
  const size_t slot = 12;
  // An entry of 3.0 s at 60 bpm is 1.5 s at 120, stored as 1.51 and expected back as 3.02. That is
  // 0.02 from the default, well beyond the 1e-3 tolerance of the check.
  const double stored = timing[slot] / 2 + 0.01;  // laid out at 120 bpm, clear of the default
  // This handle shares its node with the state, so what is appended here is part of the second
  // import.
  juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  parameter.appendChild(TimingList(static_cast<int>(timing.size()), static_cast<int>(slot), stored), nullptr);
  // At 5 ms a value, 400 values cover 2 s, which is four quarter notes at 120 bpm but only two at
  // 60. Using the wrong tempo would therefore give a different curve.
  const std::vector<double> frames(400, 3.0);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("C0", frames), nullptr);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("VibAmp", {1.0}), nullptr);
  // The same curve is stored in both forms with different values, which shows which of them is
  // used.
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("VibAmpCTick", {X, 2.0}), nullptr);
  Import(state);

  double tempo = 0.0;
  singer_->GetScore().tempo_track_->GetTempo(0, tempo);
  EXPECT_DOUBLE_EQ(tempo, 60.0) << "the file's tempo marks are not loaded";
  std::vector<double> now;
  singer_->GetElapsedTimeParameter(now, false);
  ASSERT_EQ(now.size(), timing.size());
  EXPECT_NEAR(now[slot], 2 * stored, 1e-3) << "seconds at 120 bpm, doubled at 60";
  EXPECT_EQ(now[slot - 1], timing[slot - 1]);

  TempoTrack fileTempo;  // 120 bpm, as the file's song
  std::vector<double> expected;
  int firstTick = 0;
  SingerParameterFormatter::ConvertFrameParameterFromTimesToCoarseTicks(fileTempo, frames, 0, expected, firstTick);
  EXPECT_EQ(Curve(0), expected) << "a 5 ms curve alone goes through the file's tempo";
  EXPECT_EQ(Curve(2), (std::vector<double>{X, 2.0})) << "the coarse-tick form wins";
}

TEST_F(PluginLoadTest, ARefusedStepIsRecordedAndTheImportGoesOn) {
  MakeLoaded();
  WriteCatalogue({"1.0", "2.0"});
  // Armed after MakeLoaded, so that the refusal meets the import and not the first load.
  RefuseNextCall("VoiceLoad");
  Import(State({{3840, "la"}, {4800, "li"}}, AnnVoice("2.0")));
  EXPECT_GE(Crumbs("Failed to load musical score and parameters from project file."), 1u);
  EXPECT_EQ(Notes(), 2);
  // Command 3 is still sent once, although one step of the load failed.
  EXPECT_EQ(Count(3), 1u);
  EXPECT_EQ(Crumbs("LoadProject"), 1u);
}

TEST_F(PluginLoadTest, TheViewElementsAreReplacedAndAbsentOnesRemoved) {
  MakeLoaded();
  juce::ValueTree& tree = processor_->GetStateTree();
  tree.appendChild(juce::ValueTree(TAG_EDITOR, {{"Width", 640}}), nullptr);
  tree.appendChild(juce::ValueTree(TAG_MAIN_PANEL_STATUS, {{"Zoom", 1}}), nullptr);
  tree.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{"Lyric", false}}), nullptr);
  // The three elements just added are taken off, leaving the count of those the import should not
  // touch.
  const int others = tree.getNumChildren() - 3;

  juce::ValueTree state = State({{3840, "la"}}, AnnVoice("1.0"));
  state.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{"Lyric", true}}), nullptr);
  state.appendChild(juce::ValueTree(TAG_ADJUST_TOOLBAR_STATUS, {{"Main", 2}}), nullptr);
  Import(state);
  EXPECT_FALSE(tree.getChildWithName(TAG_EDITOR).isValid());
  EXPECT_FALSE(tree.getChildWithName(TAG_MAIN_PANEL_STATUS).isValid());
  EXPECT_EQ(tree.getChildWithName(TAG_PANEL_CONTROLLER_STATUS)["Lyric"], juce::var(true));
  EXPECT_EQ(tree.getChildWithName(TAG_ADJUST_TOOLBAR_STATUS)["Main"], juce::var(2));
  // Of the view elements only the two in the file remain: one replaced, one new, and two removed.
  EXPECT_EQ(tree.getNumChildren(), others + 2) << "the track's own elements stay until the next save";
  EXPECT_EQ(commands_.received, std::vector<int>{3});
}

TEST_F(PluginLoadTest, TheSnapshotFreezesOnAMatchingFileAndUnfreezesOtherwise) {
  MakeLoaded();
  const juce::File take = DEFAULT_FREEZE_FILE_DIR().getChildFile("take.wav");
  {
    // The block ends the writer's life, which completes and closes the file; the digest below must
    // be taken from the finished file.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(take), RATE, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    const std::vector<float> samples(256, 0.25f);
    const float* channels[] = {samples.data()};
    ASSERT_TRUE(writer->writeFromFloatArrays(channels, 1, 256));
  }
  const juce::String digest = VoiceFileDigest(take);
  juce::ValueTree state = State({{3840, "la"}}, AnnVoice("1.0"));
  state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_SNAPSHOT, digest, nullptr);
  Import(state);
  // The state carries only a digest and no path, so the take is found by its content in the freeze
  // folder.
  EXPECT_EQ(singer_->freeze_state_.load(), 2);
  EXPECT_EQ(singer_->freeze_file_path_, take.getFullPathName());

  // A digest other than the take's, imported while the singer is frozen, so the import has to
  // release the earlier freeze.
  state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_SNAPSHOT, juce::String::repeatedString("0", 32),
                                                       nullptr);
  Import(state);
  EXPECT_EQ(singer_->freeze_state_.load(), 0);
  EXPECT_TRUE(singer_->freeze_file_hash_.isEmpty()) << "the next save claims no freeze";
}

TEST_F(PluginLoadTest, ATrackDataPathThatCannotBeReadImportsNothingAndSaysWhy) {
  MakeLoaded();
  const juce::TemporaryFile cut(".dwsprj");
  const juce::MemoryBlock bytes = Bytes(State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0")));
  // A twentieth of the bytes starts like a real state but ends too early.
  ASSERT_TRUE(cut.getFile().replaceWithData(bytes.getData(), bytes.getSize() / 20));
  const juce::TemporaryFile huge(".dwsprj");
  ASSERT_TRUE(huge.getFile().create());
  // 300 MiB, above the 256 MiB limit for streams. The file has to exist before it can be resized.
  std::filesystem::resize_file(huge.getFile().getFullPathName().toStdString(), 300 << 20);
  struct Case {
    const char* name;
    juce::String path;
    const char* reason;
  };
  // A path gives a specific reason where a stream gives one general message. The huge file holds
  // no track either, so its reason shows that size is judged before content.
  const Case cases[] = {
      {"missing", cut.getFile().getSiblingFile("missing.dwsprj").getFullPathName(), "Failed to open file."},
      {"a folder", cut.getFile().getParentDirectory().getFullPathName(), "Failed to open file."},
      {"relative", "relative.dwsprj", "Failed to open file."},
      {"larger than any track", huge.getFile().getFullPathName(), "This file is too large for a track-data file."},
      {"cut at 5 %", cut.getFile().getFullPathName(), "This file is not a track-data file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    processor_->SetStateInformation(c.path);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, "Error");
    EXPECT_EQ(boxes_.questions[0].text, c.reason);
    EXPECT_EQ(Imports(), 0);
    EXPECT_EQ(Notes(), 1);
  }
}

TEST_F(PluginLoadTest, ATrackDataFileLoadsItsSongAfterTheSilentFirstBar) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> notes;
    std::vector<int> clocks;
  };
  // The silent bar is 3840 clocks, four quarters of 960. A song starting at 0 moves by that much,
  // so 0 and 960 become 3840 and 4800; one that already leaves the bar free is not moved again.
  const Case cases[] = {{"sings from the start", {{0, "la"}, {960, "li"}}, {3840, 4800}},
                        {"sings after the first bar", {{3840, "la"}, {4800, "li"}}, {3840, 4800}}};
  MakeLoaded();
  const juce::TemporaryFile file(".dwsprj");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::MemoryBlock bytes = Bytes(State(c.notes, AnnVoice("1.0")));
    ASSERT_TRUE(file.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    processor_->SetStateInformation(file.getFile().getFullPathName());
    EXPECT_TRUE(boxes_.questions.empty());
    std::vector<int> clocks;
    for (const juce::ValueTree& note : singer_->GetScore().note_track_.events_) clocks.push_back(note[ATTRIBUTE_CLOCK]);
    EXPECT_EQ(clocks, c.clocks);
  }
}

}  // namespace
}  // namespace dwtest
