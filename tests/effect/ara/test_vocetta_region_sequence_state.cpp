/*
 * Loads and saves the state of a track in an ARA document and checks what the singer, the tree and
 * the listeners hold afterwards. State comes in by two ways: an import, which reads a file or
 * stream into the running track as one undoable step, and a restore, which replaces the stored
 * tree, marks it dirty and has it reloaded on the message thread with the history cleared. Saves
 * go to a memory block or to a file. The fixture keeps the track under test in track_, and the
 * order of loading is observed through the notices sent while it runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/document/singer_editor_tags.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "tests/effect/ara/vocetta_document_rig.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_message_pump.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

// XXX stands where the version named by the file is filled in. The tests make the same replacement
// to build the text they expect.
const char* const NEWER_TEXT =
    "This file was created with a newer version of Arvelle (XXX) and some information may not be loaded "
    "correctly.\nPlease get the latest version of Arvelle from the website.";
// Breadcrumbs that tell a reload that ran from one that found nothing to do. Tests count them,
// since both calls can leave the track looking the same.
const char* const RELOADED = "LoadStateInformation is_state_information_dirty_ = true";
const char* const NOT_DIRTY = "LoadStateInformation is_state_information_dirty_ = false";

// A "Timing" list of `length` entries setting only `index` to `value`.
juce::ValueTree TimingList(int length, int index, double value) {
  // The list names its full length but has a single entry, so the other positions carry no saved
  // value and are left as the song computes them.
  juce::ValueTree timing(TAG_TIMING, {{ATTRIBUTE_LENGTH, length}});
  timing.appendChild(juce::ValueTree(TAG_DATA, {{ATTRIBUTE_INDEX, index}, {ATTRIBUTE_VALUE, value}}), nullptr);
  return timing;
}

// A 16-bit WAV of 256 samples in the freeze folder.
juce::File WriteFreezeFile(const juce::String& name) {
  const juce::File file = DEFAULT_FREEZE_FILE_DIR().getChildFile(name);
  juce::WavAudioFormat wav;
  // The writer owns the stream and completes the WAV header when it is destroyed. That happens as
  // this function returns, so a caller gets a finished file whose digest no longer changes.
  std::unique_ptr<juce::AudioFormatWriter> writer(
      wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 16, {}, 0));
  const std::vector<float> samples(256, 0.25f);
  const float* channels[] = {samples.data()};
  writer->writeFromFloatArrays(channels, 1, 256);
  return file;
}

// Fixture for one track at a time. Import, FollowHostAt, Singer and Tree go through track_, so a
// test sets it first, either by LoadedTrack or by hand after AddTrack. A test that opens a new
// host has to set it again, because the old pointer belongs to the closed document.
class VocettaStateTest : public VocettaDocumentTest {
 protected:
  // The voice is installed before the document opens. The last chosen voice lives in a singleton
  // that outlasts a test, so it is cleared here to keep one test's choice out of the next.
  void SetUp() override {
    VocettaDocumentTest::SetUp();
    WriteCatalogue({"1.0"});
    Config::GetInstance().SetLastSelectedVoiceInformation({});
    Open();
  }

  // A track loaded as a reopened document loads it: one note "la" with the installed voice, no history.
  VocettaRegionSequence& LoadedTrack() {
    VocettaRegionSequence& track = AddTrack();
    track_ = &track;
    EXPECT_TRUE(track.RestoreStateInformation(Bytes(State({{3840, "la"}}, AnnVoice("1.0"))), Catalogue()));
    EXPECT_TRUE(Singer().voice_information_.isValid());
    // Drops the commands the load itself sent, so a test that starts from here counts just its
    // own.
    Commands().clear();
    return track;
  }

  // A state with quarter notes at the given clocks, the voice when given and the tuning `shift`.
  static juce::ValueTree State(const std::vector<std::pair<int, const char*>>& notes, const juce::ValueTree& voice = {},
                               double shift = 0.25) {
    return SavedPluginState(TrackVariant::EFFECT, notes, voice, shift);
  }

  // The stream reads straight from `bytes` without copying, so the block has to live until the
  // import returns.
  void Import(const juce::ValueTree& tree) {
    const juce::MemoryBlock bytes = Bytes(tree);
    juce::MemoryInputStream input(bytes, false);
    track_->SetStateInformation(input, Catalogue());
  }

  // Follows a host context whose tempo is `bpm` throughout, with tempo sync on.
  void FollowHostAt(double bpm) {
    track_->SetTempoSync(true);
    // The second pair puts quarter note 1 at 60 / bpm seconds: 1.0 s at 60 bpm, 0.5 s at 120. The
    // track has no context before this, so it follows the new one.
    host_->AddContext({{0.0, 0.0}, {60.0 / bpm, 1.0}});
    ASSERT_NE(track_->GetMusicalContext(), nullptr);
    Commands().clear();
  }

  // Fills the catalogue again at each call. A test can therefore install another voice halfway
  // through and have the next import find it.
  const VoiceCatalogue& Catalogue() {
    controller_->GetVoiceCatalogue().FillFromSongVoiceDir();
    return controller_->GetVoiceCatalogue();
  }
  TestSinger& Singer() { return SingerOf(*track_); }
  // The recorder added last, which is that of the track under test. The list is handed out by
  // reference so that tests can clear it.
  std::vector<int>& Commands() { return commands_.back()->received; }
  int Notes() { return Singer().GetScore().note_track_.events_.getNumChildren(); }
  juce::StringArray History() { return Singer().GetUndoManager().getUndoDescriptions(); }
  // Works on a copy of the row and cuts the unset values off its end, so expected curves need not
  // be as long as the song. A row of X, 2.0, X, X gives X, 2.0; unset values in front stay, since
  // they say where the change starts.
  std::vector<double> Curve(size_t row) {
    std::vector<double> curve = Singer().frame_parameter_changes_[row];
    while (!curve.empty() && curve.back() == X) curve.pop_back();
    return curve;
  }
  // A ValueTree is a handle to shared data, so writing to the result changes the track's own
  // state. A test that wants a snapshot has to call createCopy.
  juce::ValueTree Tree() { return track_->GetStateInformationTree(); }

  VocettaRegionSequence* track_ = nullptr;
};

TEST_F(VocettaStateTest, ANewerFileLoadsOnlyOnceItsWarningIsDismissed) {
  struct Case {
    const char* name;
    juce::var version;  // void: absent
    bool warned;
  };
  const Case cases[] = {{"absent", {}, false},
                        {"this version", "1.12.2.1", false},
                        {"older", "1.11", false},
                        {"more parts behind the same four", "1.12.2.1.7", false},
                        {"newer", "1.13", true},
                        {"empty", "", true}};
  LoadedTrack();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    const int before = History().size();
    juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
    // Makes the states of the cases differ from one another. A tree equivalent to the track's
    // state is skipped, and then no history step would appear.
    state.setProperty("Case", c.name, nullptr);
    if (!c.version.isVoid()) state.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, c.version, nullptr);
    Import(state);
    if (c.warned) {
      ASSERT_EQ(boxes_.questions.size(), 1u);
      EXPECT_EQ(boxes_.questions[0].title, "Warning");
      EXPECT_EQ(boxes_.questions[0].text, juce::String(NEWER_TEXT).replace("XXX", c.version.toString()));
      EXPECT_EQ(History().size(), before) << "nothing loads while the warning is open";
      // Answering the box is what continues the load. The history checked just before has not
      // grown, and the step it gains below belongs to this answer.
      boxes_.questions[0].answered(1);
    } else {
      EXPECT_TRUE(boxes_.questions.empty());
    }
    EXPECT_EQ(History().size(), before + 1);
    EXPECT_EQ(Notes(), 2);
  }
}

// Both trees carry version 9.0, which is newer than this one and would bring up the warning. No
// question appears, so the comparison with the track's state comes before the look at the version.
TEST_F(VocettaStateTest, ATreeEquivalentToTheTrackStateChangesNothing) {
  LoadedTrack();
  juce::ValueTree same = Tree().createCopy();
  same.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, "9.0", nullptr);
  Tree().setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, "9.0", nullptr);
  Import(same);
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_TRUE(History().isEmpty());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(VocettaStateTest, TheVoiceIsTheStatesThenTheLastChosenThenTheCatalogues) {
  LoadedTrack();
  WriteCatalogue({"1.0", "2.0"});
  struct Case {
    const char* name;
    juce::ValueTree stored;
    juce::ValueTree last_chosen;
    const char* version;
  };
  // The expected version differs from what the next source in line would give. In the first case
  // 2.0 was chosen last and 1.0 still wins; in the second the catalogue alone would give 2.0, as
  // the third case shows.
  const Case cases[] = {{"the state's own", AnnVoice("1.0"), AnnVoice("2.0"), "1.0"},
                        {"the last chosen", {}, AnnVoice("1.0"), "1.0"},
                        {"the catalogue's", {}, {}, "2.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::GetInstance().SetLastSelectedVoiceInformation(c.last_chosen);
    juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, c.stored);
    state.setProperty("Case", c.name, nullptr);
    Import(state);
    EXPECT_EQ(Singer().voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), c.version);
    // Setting a voice can start a thread that checks its files. It is waited for without a time
    // limit, so it is done before the next case changes the configuration and the voice.
    if (Singer().voice_hash_check_thread_ != nullptr) Singer().voice_hash_check_thread_->waitForThreadToExit(-1);
  }
}

TEST_F(VocettaStateTest, TheFilesTempoSyncCountsOnlyWithAFollowedContext) {
  struct Case {
    const char* name;
    bool context;
    juce::var stored;  // void: absent
    bool after;
  };
  const Case cases[] = {{"followed, on", true, true, true},
                        {"followed, off", true, false, false},
                        {"followed, absent", true, {}, false},
                        {"no context", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A context once added stays with its document, so each case opens a new one. LoadedTrack then
    // points track_ at the new track.
    host_.reset();
    Open();
    LoadedTrack();
    if (c.context) FollowHostAt(60.0);
    track_->SetTempoSync(false);
    // Sync is switched on before the import in the cases with a context. An absent attribute
    // therefore has a visible effect: it turns sync off, just as a stored false does.
    if (c.context) track_->SetTempoSync(true);
    juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
    if (!c.stored.isVoid()) state.setProperty(ATTRIBUTE_TEMPO_SYNC, c.stored, nullptr);
    Import(state);
    EXPECT_EQ(track_->GetTempoSync(), c.after);
    EXPECT_EQ(std::count(Commands().begin(), Commands().end(), 11), c.context ? 1 : 0);
    double tempo = 0.0;
    Singer().GetScore().tempo_track_->GetTempo(0, tempo);
    // The host runs at 60 bpm and the file's song at 120, so the tempo read at clock 0 tells which
    // of the two is in force.
    EXPECT_DOUBLE_EQ(tempo, c.context && c.after ? 60.0 : 120.0) << "the host's tempo rules while synced";
    if (Singer().voice_hash_check_thread_ != nullptr) Singer().voice_hash_check_thread_->waitForThreadToExit(-1);
  }
}

// Two kinds of saved data meet a host at half the file's speed. Timing is stored in seconds and
// has to be stretched to the host's tempo, while curves belong to musical positions and must stay
// on their ticks. The first import finds out what timing the song has by itself at 60 bpm; the
// second brings a changed value and the curves.
TEST_F(VocettaStateTest, WithTempoSyncTheSavedTimingIsRetimedAndCurvesKeepTheirTicks) {
  LoadedTrack();
  FollowHostAt(60.0);
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  state.setProperty(ATTRIBUTE_TEMPO_SYNC, true, nullptr);
  Import(state);  // the timing the song gets at the host's tempo
  std::vector<double> timing;
  Singer().GetElapsedTimeParameter(timing, true);
  ASSERT_GT(timing.size(), 12u);
  const size_t slot = 12;
  // At 120 bpm the same place comes after half the seconds, so the value is halved before 0.01 is
  // added as the user's change. Doubling it on load gives timing[slot] + 0.02, which can't be
  // mistaken for the untouched timing.
  const double stored = timing[slot] / 2 + 0.01;  // laid out at the file's 120 bpm
  // The child is a handle into `state`, so what is appended here is part of the second import and
  // also makes that tree differ from the first.
  juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  parameter.appendChild(TimingList(static_cast<int>(timing.size()), static_cast<int>(slot), stored), nullptr);
  // 400 frames of 5 ms last 2 s, which is four quarter notes at the file's 120 bpm but two at the
  // host's 60. Converting with the wrong tempo would give a curve of another length.
  const std::vector<double> frames(400, 3.0);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("C0", frames), nullptr);
  // The same curve is given in both forms with different values, 1.0 by time and 2.0 by coarse
  // tick, so the result shows which one was used.
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("VibAmp", {1.0}), nullptr);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("VibAmpCTick", {X, 2.0}), nullptr);
  std::vector<double> late(100, X);
  late.push_back(5.0);
  parameter.appendChild(SingerParameterFormatter::CreateFrameParameterChanges("LogF0CTick", late), nullptr);
  Import(state);

  std::vector<double> now;
  Singer().GetElapsedTimeParameter(now, false);
  ASSERT_EQ(now.size(), timing.size());
  EXPECT_NEAR(now[slot], 2 * stored, 1e-3) << "seconds at 120 bpm, doubled at 60";
  // The saved list has an entry for slot 12 alone. Its neighbour has to keep exactly the value it
  // had after the first import.
  EXPECT_EQ(now[slot - 1], timing[slot - 1]);
  TempoTrack fileTempo;
  std::vector<double> expected;
  int firstTick = 0;
  SingerParameterFormatter::ConvertFrameParameterFromTimesToCoarseTicks(fileTempo, frames, 0, expected, firstTick);
  EXPECT_EQ(Curve(0), expected) << "a 5 ms curve alone goes through the file's tempo";
  EXPECT_EQ(Curve(2), (std::vector<double>{X, 2.0})) << "the coarse-tick form wins";
  EXPECT_EQ(Curve(1), late) << "100 unset values: the change starts at coarse tick 100";
}

// Follows one import and its undo. The mode is applied outside the undo history, while notes,
// tuning and global parameters go back together in one step. The values set by hand before the
// import show what a state leaves alone when it doesn't mention it.
TEST_F(VocettaStateTest, TheExcitationModeLoadsBeforeTheVoiceAndOneUndoTakesBackAllElse) {
  LoadedTrack();
  Singer().ChangeGlobalParameter(GLOBAL_TUNE, 0.1);
  // Clears the step made by setting the tune, so it can't be joined to or mistaken for that of an
  // import.
  Singer().GetUndoManager().clearUndoHistory();
  ASSERT_TRUE(Singer().excitation_mode_.load());

  juce::ValueTree instrument = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  instrument.getChildWithName(TAG_SINGER_CONFIG).removeProperty(ATTRIBUTE_EXCITATION, nullptr);
  Import(instrument);
  EXPECT_TRUE(Singer().excitation_mode_.load()) << "a state without the attribute keeps the mode";

  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}, {5760, "lu"}}, AnnVoice("1.0"), 0.5);
  state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_EXCITATION, false, nullptr);
  juce::ValueTree globals = state.getChildWithName(TAG_GLOBAL_PARAMETERS);
  globals.removeProperty("GlobalHusky", nullptr);
  globals.setProperty("GlobalTune", 0.3, nullptr);
  Singer().ChangeGlobalParameter(GLOBAL_HUSKINESS, 0.4);
  // From here the history is empty again, so after the import it must hold the single entry "Load
  // Project".
  Singer().GetUndoManager().clearUndoHistory();
  Import(state);
  EXPECT_FALSE(Singer().excitation_mode_.load());
  EXPECT_EQ(History(), juce::StringArray("Load Project"));
  EXPECT_EQ(Notes(), 3);
  EXPECT_DOUBLE_EQ(Singer().GetVocoderLogF0Shift(), 0.5);
  EXPECT_DOUBLE_EQ(Singer().GetGlobalParameter(GLOBAL_TUNE), 0.3);
  EXPECT_DOUBLE_EQ(Singer().GetGlobalParameter(GLOBAL_HUSKINESS), 0.4) << "a missing global keeps its value";
  EXPECT_FALSE(track_->IsSuspended());

  // Goes back to what was there just before the second import: the two notes and the shift of 0.25
  // from the first one, and the tune of 0.1 set at the start.
  ASSERT_TRUE(Singer().Undo());
  EXPECT_EQ(Notes(), 2);
  EXPECT_DOUBLE_EQ(Singer().GetVocoderLogF0Shift(), 0.25);
  EXPECT_DOUBLE_EQ(Singer().GetGlobalParameter(GLOBAL_TUNE), 0.1);
  EXPECT_FALSE(Singer().excitation_mode_.load()) << "the mode is not part of the step";
}

// For the editor's own elements the imported state decides as a whole. One that it holds replaces
// the track's or is added, and one that it lacks is removed, so no layout of the earlier state is
// left behind.
TEST_F(VocettaStateTest, EditorStateChildrenAreReplacedOrRemoved) {
  LoadedTrack();
  const auto addEditorState = [this] {
    juce::ValueTree tree = Tree();
    tree.appendChild(juce::ValueTree(TAG_EDITOR, {{"Width", 640}}), nullptr);
    tree.appendChild(juce::ValueTree(TAG_MAIN_PANEL_STATUS, {{"Zoom", 1}}), nullptr);
    tree.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{"Lyric", false}}), nullptr);
  };
  addEditorState();
  // Leaves out the three elements just added. After the import two of the editor's are there, the
  // replaced panel status and the new toolbar status, hence others + 2.
  const int others = Tree().getNumChildren() - 3;
  juce::ValueTree state = State({{3840, "la"}}, AnnVoice("1.0"));
  state.appendChild(juce::ValueTree(TAG_PANEL_CONTROLLER_STATUS, {{"Lyric", true}}), nullptr);
  state.appendChild(juce::ValueTree(TAG_ADJUST_TOOLBAR_STATUS, {{"Main", 2}}), nullptr);
  Import(state);
  EXPECT_FALSE(Tree().getChildWithName(TAG_EDITOR).isValid());
  EXPECT_FALSE(Tree().getChildWithName(TAG_MAIN_PANEL_STATUS).isValid());
  EXPECT_EQ(Tree().getChildWithName(TAG_PANEL_CONTROLLER_STATUS)["Lyric"], juce::var(true));
  EXPECT_EQ(Tree().getChildWithName(TAG_ADJUST_TOOLBAR_STATUS)["Main"], juce::var(2));
  EXPECT_EQ(Tree().getNumChildren(), others + 2) << "the track's own elements stay until the next save";
  EXPECT_EQ(Commands(), std::vector<int>{3});
}

TEST_F(VocettaStateTest, ATrackDataFileOrStreamThatHoldsNoTrackStateImportsNothingAndSaysWhy) {
  LoadedTrack();
  // An import that went ahead would remove this element, because the states below have none.
  // Finding it afterwards shows that a refused one stops before it touches the tree.
  Tree().appendChild(juce::ValueTree(TAG_MAIN_PANEL_STATUS, {{"Zoom", 1}}), nullptr);
  const juce::File folder(temp_.Path().string());
  const juce::File huge = folder.getChildFile("huge.dwsprj");
  ASSERT_TRUE(huge.create());
  // 300 << 20 is 314,572,800 bytes. Resizing sets the length without this test having to write
  // that much data.
  std::filesystem::resize_file(huge.getFullPathName().toStdString(), 300 << 20);
  const juce::File noTree = folder.getChildFile("no tree.dwsprj");
  ASSERT_TRUE(noTree.replaceWithText("not a tree"));
  // A singer's song and voice under a root of another kind.
  juce::ValueTree project("Project");
  // The children and properties are those of a loadable state, and the type of the root is the one
  // thing that differs. The refusal thus has to come from the root, not from missing content.
  project.copyPropertiesAndChildrenFrom(State({{3840, "do"}, {4800, "re"}}, AnnVoice("1.0")), nullptr);
  const juce::MemoryBlock projectBytes = Bytes(project);
  const juce::File otherTree = folder.getChildFile("project.dwsprj");
  ASSERT_TRUE(otherTree.replaceWithData(projectBytes.getData(), projectBytes.getSize()));
  const char* const NO_STATE = "Failed to load the track data file.";
  struct Case {
    const char* name;
    juce::File file;
    bool as_stream;
    const char* reason;
  };
  // A path gets a reason of its own for each kind of failure, whereas a stream gives the same
  // general text for the same contents.
  const Case cases[] = {
      {"a file larger than any track", huge, false, "This file is too large for a track-data file."},
      {"a file that holds no tree", noTree, false, "This file is not a track-data file."},
      {"a file of another tree", otherTree, false, "This file is not a track-data file."},
      {"a missing file", folder.getChildFile("missing.dwsprj"), false, "Failed to open file."},
      {"a stream larger than any track", huge, true, NO_STATE},
      {"a stream that holds no tree", noTree, true, NO_STATE},
      {"a stream of another tree", otherTree, true, NO_STATE},
  };
  // A copy is needed here, since the handle itself would change along with the track and compare
  // equal to it whatever happened.
  const juce::ValueTree before = Tree().createCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.questions.clear();
    if (c.as_stream) {
      juce::FileInputStream input(c.file);
      track_->SetStateInformation(input, Catalogue());
    } else {
      track_->SetStateInformation(c.file.getFullPathName(), Catalogue());
    }
    ASSERT_EQ(boxes_.questions.size(), 1u);
    EXPECT_EQ(boxes_.questions[0].title, "Error");
    EXPECT_EQ(boxes_.questions[0].text, c.reason);
    EXPECT_TRUE(Tree().isEquivalentTo(before)) << "the editor state stays too";
    EXPECT_EQ(Notes(), 1);
    EXPECT_TRUE(History().isEmpty());
    EXPECT_TRUE(Commands().empty());
  }
}

// The saved state names a frozen take by the digest of its WAV, not by its path, and loading looks
// for the file in the freeze folder. When the take is not found, an import and a reload part ways:
// the import keeps the freeze the track has, the reload drops it.
TEST_F(VocettaStateTest, ASavedFreezeIsFoundByItsDigestOrDroppedByTheReloadOnly) {
  const juce::File take = WriteFreezeFile("take.wav");
  juce::ChildProcess md5sum;
  // Compares the digest with that of the system's md5sum, whose output has the digest before the
  // first space. Where the program can't be started the comparison is left out and the rest still
  // runs.
  if (md5sum.start(juce::StringArray{"md5sum", take.getFullPathName()})) {
    EXPECT_EQ(md5sum.readAllProcessOutput().upToFirstOccurrenceOf(" ", false, false), VoiceFileDigest(take));
  }
  VocettaRegionSequence& track = LoadedTrack();
  juce::ValueTree frozen = State({{3840, "la"}}, AnnVoice("1.0"));
  frozen.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_SNAPSHOT, VoiceFileDigest(take), nullptr);
  ASSERT_TRUE(track.RestoreStateInformation(Bytes(frozen), Catalogue()));
  EXPECT_EQ(Singer().freeze_state_.load(), 2);
  EXPECT_EQ(Singer().freeze_file_path_, take.getFullPathName());

  // A file import naming a WAV that is gone leaves the freeze as it is.
  juce::ValueTree gone = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  gone.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_SNAPSHOT, juce::String::repeatedString("0", 32), nullptr);
  Import(gone);
  EXPECT_EQ(Singer().freeze_state_.load(), 2);

  // The reload of a restored state unfreezes and forgets the digest.
  gone.setProperty("Other", 1, nullptr);
  ASSERT_TRUE(track.RestoreStateInformation(Bytes(gone), Catalogue()));
  EXPECT_EQ(Singer().freeze_state_.load(), 0);
  // The digest has to leave the tree too, or a later save would again name a take that can't be
  // found.
  EXPECT_FALSE(Tree().getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));
}

// The track starts with a note and an undo step of its own, and both have to give way: a restored
// document begins with the saved song and no history. The state is applied once, and asking again
// finds it no longer dirty.
TEST_F(VocettaStateTest, TheReloadRunsOnceSuspendedClearsTheHistoryAndPostsStateLoaded) {
  VocettaRegionSequence& track = AddTrack();
  track_ = &track;
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  state.setProperty(ATTRIBUTE_TEMPO_SYNC, false, nullptr);
  ASSERT_TRUE(Singer().GetScore().note_track_.AddEvent(Note(9600, 960, "lo"), &Singer().GetUndoManager()));
  ASSERT_FALSE(History().isEmpty());
  bool suspendedWhileLoading = false;
  {
    TrackChangeRecorder recorder(Singer());
    // The notice arrives in the middle of the load, which is the one moment to see whether blocks
    // are being held back. After the restore returns the track is running again.
    recorder.on = [&](const std::string& notice) {
      if (notice == "voice set") suspendedWhileLoading = track.IsSuspended();
    };
    ASSERT_TRUE(track.RestoreStateInformation(Bytes(state), Catalogue()));
  }
  EXPECT_TRUE(suspendedWhileLoading);
  EXPECT_FALSE(track.IsSuspended());
  EXPECT_FALSE(track.IsStateInformationDirty());
  EXPECT_TRUE(History().isEmpty());
  EXPECT_EQ(Notes(), 2);
  EXPECT_EQ(Singer().voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "1.0");
  EXPECT_FALSE(track.GetTempoSync());
  EXPECT_EQ(Commands(), std::vector<int>{3});
  EXPECT_EQ(Crumbs(RELOADED), 1u);

  Commands().clear();
  track.LoadStateInformation(Catalogue());
  EXPECT_EQ(Crumbs(NOT_DIRTY), 1u) << "a second call leaves only its breadcrumb";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(VocettaStateTest, TheReloadAppliesTheVoiceBeforeTheSongAndTheModeAndFreezeAfterTheParameters) {
  const juce::File take = WriteFreezeFile("take.wav");
  VocettaRegionSequence& track = AddTrack();
  track_ = &track;
  // Sync and the excitation mode start as true and the state sets both to false, so each snapshot
  // shows whether they have been applied yet.
  track.SetTempoSync(true);
  ASSERT_TRUE(Singer().excitation_mode_.load());
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"), 0.5);
  state.setProperty(ATTRIBUTE_TEMPO_SYNC, false, nullptr);
  state.getChildWithName(TAG_GLOBAL_PARAMETERS).setProperty("GlobalTune", 0.3, nullptr);
  juce::ValueTree config = state.getChildWithName(TAG_SINGER_CONFIG);
  config.setProperty(ATTRIBUTE_EXCITATION, false, nullptr);
  config.setProperty(ATTRIBUTE_SNAPSHOT, VoiceFileDigest(take), nullptr);

  // What the track holds each time a voice is set: the reload's own, then the one of the mode switch.
  struct Seen {
    double tune;
    int notes;
    double shift;
    bool sync;
    bool excitation;
    int freeze;
  };
  // Snapshots taken during the load, as the end result can't show its order. A voice is set twice,
  // so there are two: the first lies between the global parameters and the song, the second
  // between the excitation mode and the freeze.
  std::vector<Seen> seen;
  {
    TrackChangeRecorder recorder(Singer());
    recorder.on = [&](const std::string& notice) {
      if (notice != "voice set") return;
      seen.push_back({static_cast<double>(Singer().global_parameters_["GlobalTune"]), Notes(),
                      Singer().GetVocoderLogF0Shift(), track.GetTempoSync(), Singer().excitation_mode_.load(),
                      Singer().freeze_state_.load()});
    };
    ASSERT_TRUE(track.RestoreStateInformation(Bytes(state), Catalogue()));
  }

  // Has to hold before the entries are indexed. It also fixes the number of voice settings,
  // without which the two snapshots could not be told apart.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0].tune, 0.3) << "the globals come first";
  EXPECT_EQ(seen[0].notes, 0) << "then the voice, before the song";
  EXPECT_NE(seen[0].shift, 0.5) << "the parameters follow the voice";
  EXPECT_TRUE(seen[0].sync);
  EXPECT_TRUE(seen[0].excitation);
  EXPECT_EQ(seen[1].notes, 2);
  EXPECT_DOUBLE_EQ(seen[1].shift, 0.5) << "the parameters come before the mode";
  EXPECT_FALSE(seen[1].sync) << "so does the tempo sync";
  EXPECT_FALSE(seen[1].excitation);
  EXPECT_EQ(seen[1].freeze, 0) << "the freeze comes last";
  // The freeze is in place at the end although the second snapshot still had 0, so it was applied
  // after the mode switch.
  EXPECT_EQ(Singer().freeze_state_.load(), 2);
  EXPECT_FALSE(Singer().excitation_mode_.load());
}

// The old song sings "la" with voice 1.0 and the restored one "mi" and "fa" with 2.0. As the
// lyrics differ, the engine's list tells which song it has analysed. "mi" must be absent when the
// first voice is set and present at the end.
TEST_F(VocettaStateTest, ARestoredSongIsAnalysedOnlyOnceItsOwnVoiceIsSet) {
  VocettaRegionSequence& track = LoadedTrack();
  WriteCatalogue({"1.0", "2.0"});
  // The lyrics the engine had analysed each time a voice was set: a song analysed before its voice is analysed
  // in the language of the voice it replaces.
  std::vector<std::vector<std::string>> analysed;
  {
    TrackChangeRecorder recorder(Singer());
    recorder.on = [&analysed](const std::string& notice) {
      if (notice == "voice set") analysed.push_back(AnalysedLyrics());
    };
    ASSERT_TRUE(
        track.RestoreStateInformation(Bytes(State({{3840, "mi"}, {4800, "fa"}}, AnnVoice("2.0"))), Catalogue()));
  }
  EXPECT_EQ(Singer().voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "2.0");
  ASSERT_FALSE(analysed.empty());
  EXPECT_EQ(std::count(analysed[0].begin(), analysed[0].end(), "mi"), 0) << "the song waits for its voice";
  std::vector<std::string> after;
  for (const FakeAnalysedNote& note : FakeEngine::Get().AnalysedNotes()) after.push_back(note.lyric);
  EXPECT_NE(std::count(after.begin(), after.end(), "mi"), 0) << "then sings with it";
  if (Singer().voice_hash_check_thread_ != nullptr) Singer().voice_hash_check_thread_->waitForThreadToExit(-1);
}

// An import takes the mode before the voice, the reverse of a reload. Were the voice set first, it
// would be set with the old mode and the switch would have to set it once more.
TEST_F(VocettaStateTest, AnImportSetsTheNewVoiceWithTheLoadedModeInPlace) {
  LoadedTrack();
  WriteCatalogue({"1.0", "2.0"});
  ASSERT_TRUE(Singer().excitation_mode_.load());
  juce::ValueTree state = State({{3840, "la"}, {4800, "li"}}, AnnVoice("2.0"));
  state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_EXCITATION, false, nullptr);
  // Records the mode at each voice that is set. The list must not be empty, or the count of zero
  // below would say nothing.
  std::vector<bool> modes;
  {
    TrackChangeRecorder recorder(Singer());
    recorder.on = [&](const std::string& notice) {
      if (notice == "voice set") modes.push_back(Singer().excitation_mode_.load());
    };
    Import(state);
  }
  EXPECT_EQ(Singer().voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), "2.0");
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(std::count(modes.begin(), modes.end(), true), 0) << "no voice is set before the mode is loaded";
  if (Singer().voice_hash_check_thread_ != nullptr) Singer().voice_hash_check_thread_->waitForThreadToExit(-1);
}

TEST_F(VocettaStateTest, AFreshTrackTakesTheLastChosenOrTheCataloguesVoiceAndKeepsItsSync) {
  struct Case {
    const char* name;
    juce::ValueTree last_chosen;
    bool installed;
    std::vector<int> commands;
  };
  // The case without a voice comes last because it deletes the voice folder, which the loop does
  // not write again.
  const Case cases[] = {{"last chosen", AnnVoice("1.0"), true, {3}},
                        {"catalogue", {}, true, {3}},
                        {"nothing installed", {}, false, {13, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.reset();
    if (!c.installed) DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    Open();
    Config::GetInstance().SetLastSelectedVoiceInformation(c.last_chosen);
    VocettaRegionSequence& track = AddTrack();
    track_ = &track;
    track.SetTempoSync(false);
    // Freezes the new track so that there is something for the reload to undo; otherwise a freeze
    // state of 0 would prove nothing.
    FreezeOnFile(Singer(), std::vector<float>(64, 0.25f));
    // The tree has no children yet, so this goes the way of a track without saved data: the voice
    // comes from the configuration or the catalogue, and sync stays off as set above.
    track.LoadStateInformation(Catalogue());
    EXPECT_EQ(Singer().voice_information_.isValid(), c.installed);
    EXPECT_FALSE(track.GetTempoSync()) << "a tree without children says nothing of sync";
    EXPECT_EQ(Singer().freeze_state_.load(), 0);
    EXPECT_FALSE(track.IsSuspended());
    EXPECT_EQ(Commands(), c.commands);
    if (Singer().voice_hash_check_thread_ != nullptr) Singer().voice_hash_check_thread_->waitForThreadToExit(-1);
  }
}

// A host may prepare a track on a thread of its own. The call made there suspends the track and
// leaves the loading to a posted message, so no block sings a state that is about to be replaced.
// Suspension and dirty mark both end when the message runs.
TEST_F(VocettaStateTest, AReloadAskedOffTheMessageThreadRunsThereWithTheTrackSilentUntilThen) {
  VocettaRegionSequence& track = AddTrack();
  track_ = &track;
  // Filled here, before the other thread starts, so that thread has just a reference to read.
  const VoiceCatalogue& catalogue = Catalogue();
  std::thread prepare([&] { track.LoadStateInformation(catalogue); });
  // The thread has ended before the checks and the queue has not been dispatched, so the state in
  // between can be seen without a race.
  prepare.join();
  EXPECT_TRUE(track.IsStateInformationDirty()) << "nothing loads on the host's thread";
  EXPECT_TRUE(track.IsSuspended());
  EXPECT_EQ(Crumbs(RELOADED), 0u);
  DispatchPendingMessages();
  EXPECT_FALSE(track.IsStateInformationDirty());
  EXPECT_FALSE(track.IsSuspended());
  EXPECT_EQ(Crumbs(RELOADED), 1u);
}

// Between the restore and its reload the tree already holds the new state while the singer still
// has the old song. A save in that gap must write the tree as it is. Refreshing it from the singer
// would mix the old note, or the sync that is on here, into the restored state.
TEST_F(VocettaStateTest, ASaveBeforeTheReloadOfARestoreOffTheMessageThreadGivesBackTheRestoredState) {
  VocettaRegionSequence& track = LoadedTrack();
  FollowHostAt(120.0);
  juce::ValueTree restored = State({{3840, "do"}, {4800, "re"}}, AnnVoice("1.0"));
  restored.setProperty(ATTRIBUTE_TEMPO_SYNC, false, nullptr);
  const juce::MemoryBlock bytes = Bytes(restored);
  const VoiceCatalogue& catalogue = Catalogue();
  std::thread([&] { EXPECT_TRUE(track.RestoreStateInformation(bytes, catalogue)); }).join();
  ASSERT_EQ(Notes(), 1) << "the reload waits for the message thread";
  juce::MemoryBlock saved;
  // The queue isn't dispatched before this save, so the reload can't slip in ahead of it.
  std::thread([&] { track.GetStateInformation(saved); }).join();
  EXPECT_TRUE(ReadCheckedValueTree(saved).isEquivalentTo(restored)) << "the track's own tempo sync is not written";
  DispatchPendingMessages();
  EXPECT_EQ(Notes(), 2);
  EXPECT_FALSE(track.GetTempoSync());
}

// The host's thread restores while the message thread saves and then runs the posted reload: each sees the tree
// whole, before or after the restore.
TEST_F(VocettaStateTest, ASaveWhileTheHostRestoresOffTheMessageThreadWritesAWholeState) {
  VocettaRegionSequence& track = LoadedTrack();
  const juce::MemoryBlock bytes = Bytes(State({{3840, "do"}, {4800, "re"}}, AnnVoice("1.0")));
  const VoiceCatalogue& catalogue = Catalogue();
  std::thread host([&] { EXPECT_TRUE(track.RestoreStateInformation(bytes, catalogue)); });
  juce::MemoryBlock saved;
  track.GetStateInformation(saved);
  host.join();
  // Whether the save comes before or after the restore is left to chance, so the test doesn't ask
  // which song was written. A song must be there in both orders; it would be missing if the tree
  // were read while its children were being exchanged.
  EXPECT_TRUE(ReadCheckedValueTree(saved).getChildWithName(TAG_SONG).isValid());
  DispatchPendingMessages();
  EXPECT_EQ(Notes(), 2);
}

// An export to a file stamps the version on the track's own tree, so later saves have it as well.
// Unlike a save to a memory block it leaves the tempo sync attribute alone, which the text put
// there makes visible.
TEST_F(VocettaStateTest, AnExportWritesTheVersionKeepsItAndReplacesTheFileWhole) {
  VocettaRegionSequence& track = LoadedTrack();
  const juce::File file(juce::File(temp_.Path().string()).getChildFile("track.bin"));
  // 400,000 bytes of old text. If the state were written over them in place, the part beyond its
  // end would remain and the stream would not be exhausted after the tree.
  file.replaceWithText(juce::String::repeatedString("old ", 100000));
  Tree().setProperty(ATTRIBUTE_TEMPO_SYNC, "untouched", nullptr);
  track.GetStateInformation(file.getFullPathName());
  juce::FileInputStream input(file);
  const juce::ValueTree written = juce::ValueTree::readFromStream(input);
  EXPECT_TRUE(input.isExhausted()) << "nothing of the old file is left";
  EXPECT_EQ(written[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED], juce::var("1.12.2.1"));
  EXPECT_EQ(written[ATTRIBUTE_TEMPO_SYNC], juce::var("untouched"));
  EXPECT_TRUE(written.getChildWithName(TAG_SONG).isValid());

  juce::MemoryBlock block;
  track.GetStateInformation(block);
  juce::MemoryInputStream again(block, false);
  EXPECT_EQ(juce::ValueTree::readFromStream(again)[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED], juce::var("1.12.2.1"))
      << "a later save carries it";

  // The path leads through a regular file, where no folder can be made. The export has to give up
  // and leave that file standing.
  track.GetStateInformation(file.getFullPathName() + "/inside/a/file");
  EXPECT_TRUE(file.existsAsFile());
}

// The returned value must agree with what is on disk. The failing targets are of different kinds:
// no room, a path through a file, a folder, a link to a device and a relative path. In each of
// them the file with the old text has to stay as it was.
TEST_F(VocettaStateTest, AnExportReportsWhetherItReplacedTheFileAndAFailureKeepsTheOldOne) {
  VocettaRegionSequence& track = LoadedTrack();
  const TempDir exports;
  const juce::File folder(exports.Path().string());
  const juce::File existing = folder.getChildFile("existing.bin");
  const juce::File device = folder.getChildFile("device.bin");
  std::filesystem::create_symlink("/dev/full", device.getFullPathName().toStdString());
  ASSERT_TRUE(folder.getChildFile("subfolder.bin").createDirectory());
  struct Case {
    const char* name;
    juce::String path;
    size_t file_size_cap;  // 0: none
    bool written;
  };
  const Case cases[] = {
      {"a new file", folder.getChildFile("new.bin").getFullPathName(), 0, true},
      {"an existing file", existing.getFullPathName(), 0, true},
      {"an existing file on a full disk", existing.getFullPathName(), 16, false},
      {"inside a regular file", existing.getFullPathName() + "/inside.bin", 0, false},
      {"a folder", folder.getChildFile("subfolder.bin").getFullPathName(), 0, false},
      {"a link to a device", device.getFullPathName(), 0, false},
      {"a relative path", "relative.bin", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since the second one replaces it with a state and would
    // otherwise spoil the comparison for those after it.
    ASSERT_TRUE(existing.replaceWithText("old state"));
    bool written = false;
    {
      // The limit lasts as long as this object, so the scope ends right after the export. The
      // test's own files are written without it.
      std::optional<FileSizeLimit> cap;
      if (c.file_size_cap > 0) {
        // 16 bytes are too few for the state, so the write breaks off part way, as on a disk that
        // fills up.
        cap.emplace(c.file_size_cap);
        if (!cap->Applied()) GTEST_SKIP() << "the system refused a file size limit";
      }
      written = track.GetStateInformation(c.path);
    }
    EXPECT_EQ(written, c.written);
    if (c.written) {
      juce::FileInputStream input{juce::File(c.path)};
      EXPECT_TRUE(juce::ValueTree::readFromStream(input).getChildWithName(TAG_SONG).isValid());
    } else {
      EXPECT_EQ(existing.loadFileAsString(), "old state");
    }
  }
  EXPECT_TRUE(folder.getChildFile("subfolder.bin").isDirectory());
  EXPECT_TRUE(std::filesystem::is_symlink(device.getFullPathName().toStdString()));
  EXPECT_FALSE(juce::File("relative.bin").exists());
  // Every failure took its temporary file away.
  EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 4);
}

// Exports twice to one file, the second time under a limit. The new contents have to be complete
// before they take the place of the old, so a write that is cut off leaves the first export byte
// for byte.
TEST_F(VocettaStateTest, AnExportThatCannotBeWrittenWholeLeavesTheEarlierFile) {
  VocettaRegionSequence& track = LoadedTrack();
  const juce::File folder = juce::File(temp_.Path().string()).getChildFile("exports");
  ASSERT_TRUE(folder.createDirectory());
  const juce::File file = folder.getChildFile("track.bin");
  track.GetStateInformation(file.getFullPathName());
  juce::MemoryBlock earlier;
  ASSERT_TRUE(file.loadFileAsData(earlier));
  // The limit below is 512 bytes. A smaller state would fit under it and the second export would
  // succeed.
  ASSERT_GT(earlier.getSize(), 512u);
  // Changes the song after the first export, so the two states differ and a second one that did
  // get through would show in the comparison.
  ASSERT_TRUE(Singer().GetScore().note_track_.AddEvent(Note(9600, 960, "lo"), nullptr));
  {
    // The disk takes 512 bytes of any file.
    const FileSizeLimit limit(512);
    if (!limit.Applied()) GTEST_SKIP() << "the file size limit is refused";
    track.GetStateInformation(file.getFullPathName());
  }
  juce::MemoryBlock after;
  ASSERT_TRUE(file.loadFileAsData(after));
  EXPECT_EQ(after, earlier);
  EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << "no partial file is left";
}

// A track whose stored state hasn't been applied passes that state on, with just the tempo sync
// brought up to date, since its singer doesn't have the song yet. The sync is written as true only
// while a context is being followed.
TEST_F(VocettaStateTest, AMemoryBlockWriteRefreshesTheSyncAndOnlyAReadyTrack) {
  VocettaRegionSequence& track = AddTrack();
  track_ = &track;
  juce::ValueTree restored = State({{3840, "la"}, {4800, "li"}}, AnnVoice("1.0"));
  // Puts the state in the tree without a reload. The track stays dirty and its singer empty, so a
  // refresh from the singer would lose the two notes.
  Tree().copyPropertiesAndChildrenFrom(restored, nullptr);
  const juce::ValueTree before = Tree().createCopy();
  juce::MemoryBlock block("x", 1);
  track.GetStateInformation(block);
  EXPECT_EQ(block[0], 'x') << "the tree is appended";
  // Skips the one byte that was in the block before, because the tree begins after it.
  juce::MemoryInputStream input(static_cast<const char*>(block.getData()) + 1, block.getSize() - 1, false);
  const juce::ValueTree written = juce::ValueTree::readFromStream(input);
  EXPECT_EQ(written[ATTRIBUTE_TEMPO_SYNC], juce::var(false)) << "sync counts only with a followed context";
  juce::ValueTree expected = before.createCopy();
  expected.setProperty(ATTRIBUTE_TEMPO_SYNC, false, nullptr);
  EXPECT_TRUE(written.isEquivalentTo(expected)) << "a state not yet applied passes on unchanged";

  // The track takes the first context added, so the same tree is now saved with sync on.
  host_->AddContext();
  juce::MemoryBlock synced;
  track.GetStateInformation(synced);
  juce::MemoryInputStream syncedInput(synced, false);
  EXPECT_EQ(juce::ValueTree::readFromStream(syncedInput)[ATTRIBUTE_TEMPO_SYNC], juce::var(true));
  EXPECT_EQ(Crumbs("GetStateInformation"), 2u);
}

}  // namespace
}  // namespace dwtest
