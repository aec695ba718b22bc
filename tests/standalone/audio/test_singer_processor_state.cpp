/*
 * Tests how a singer node takes over a saved state, either at once through ImportStateInformation
 * or deferred, when the state is given to the constructor and loaded after the node is prepared.
 * The fixture supplies two catalogue voices, a node with one note and builders for state trees; a
 * test alters such a tree, loads it and compares voice, song, timing, curves, globals and layout
 * with what stood before. Undo history, freeze files and suspension during a load are checked as
 * well. Tests of deferred loads build a second node with its own tempo, key and undo objects,
 * while the catalogue, transport and last selected voice come from the fixture or the global
 * Config.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/standalone/audio/singer_processor_rig.h"
#include "tests/support/dw_command_output.h"

namespace dwtest {
namespace {

juce::ValueTree Data(std::initializer_list<juce::NamedValueSet::NamedValue> properties) {
  return juce::ValueTree(TAG_DATA, properties);
}

// A void length leaves the attribute out, so a list without a stated length can be built too. A
// tree node has one parent, so the children passed in should not already belong to another tree.
juce::ValueTree List(const juce::Identifier& type, const juce::var& length, std::vector<juce::ValueTree> data) {
  juce::ValueTree list(type);
  if (!length.isVoid()) list.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
  for (const juce::ValueTree& child : data) list.appendChild(child, nullptr);
  return list;
}

class ImportTest : public SingerProcessorTest {
 protected:
  void SetUp() override {
    SingerProcessorTest::SetUp();
    // Added first, and expected below as the catalogue's default. Its name sorts after "a.voice",
    // so a default picked by name would give the other voice and fail.
    default_voice_ = AddCatalogueVoice("b.voice");
    chosen_voice_ = AddCatalogueVoice("a.voice");
    MakeNode();
    ASSERT_TRUE(wrapper_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    // The node starts with the voice that is not the default, so falling back to the default shows
    // up as a change of name.
    ASSERT_TRUE(wrapper_->LoadVoice(chosen_voice_));
  }
  void TearDown() override {
    // Waits without a time limit for a running hash check, so that the thread has ended before the
    // base class tears down. The wrapper is still null if SetUp failed before MakeNode, as
    // TearDown runs even then.
    if (wrapper_ != nullptr && wrapper_->voice_hash_check_thread_ != nullptr) {
      wrapper_->voice_hash_check_thread_->waitForThreadToExit(-1);
    }
    // Config is shared by the whole process: a choice left here would decide which voice the next
    // test gets.
    Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
    SingerProcessorTest::TearDown();
  }

  // A saved state singing `voice` with the node's song.
  juce::ValueTree State(const juce::ValueTree& voice) {
    // Holds a voice record and the song, nothing else. Parameters, globals, layout and snapshot
    // are missing until a test adds them, which is what the tests of missing values build on.
    // Voice and song are copied because a node can have one parent only, and the fixture's own
    // trees must not change with the state.
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    // An invalid voice gives a state without a voice record, which is a case of its own in the
    // voice test.
    if (voice.isValid()) state.appendChild(voice.createCopy(), nullptr);
    juce::ValueTree saved(TAG_PLUGIN_ROOT);
    wrapper_->AddStateInformation(saved, false);
    state.appendChild(saved.getChildWithName(TAG_SONG).createCopy(), nullptr);
    return state;
  }

  // Finds or creates the parameter node. The handle shares its node with `state`, so what is
  // appended to it lands in the state. The reference is to a member that the next call points at
  // another tree, so use it before calling again.
  juce::ValueTree& Parameter(juce::ValueTree& state) {
    if (!state.getChildWithName(TAG_PARAMETER).isValid()) state.appendChild(juce::ValueTree(TAG_PARAMETER), nullptr);
    parameter_ = state.getChildWithName(TAG_PARAMETER);
    return parameter_;
  }

  // Returns whether the import replaced the voice. The third argument is true here, and the import
  // then stands as an undo step of its own; the test of the caller's transaction passes false and
  // calls the processor directly.
  bool Import(const juce::ValueTree& state, bool keepMarks = false) {
    bool replaced = false;
    processor_->ImportStateInformation(state, keepMarks, true, replaced);
    return replaced;
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    wrapper_->GetElapsedTimeParameter(timing, false);
    return timing;
  }

  // Empty when the node has no voice, since a property of an invalid tree reads as void.
  juce::String VoiceName() const { return wrapper_->voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(); }

  juce::ValueTree default_voice_;
  juce::ValueTree chosen_voice_;
  juce::ValueTree parameter_;
};

TEST_F(ImportTest, VoiceIsChosenFromTheStateTheLastChoiceOrTheCatalogue) {
  juce::ValueTree missing = chosen_voice_.createCopy();
  missing.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "gone.voice", nullptr);
  // Needed by the third case. The cases share one node, which sings "b.voice" after the second, so
  // "a.voice" can come back only if the import looks up the last choice.
  Config::GetInstance().SetLastSelectedVoiceInformation(chosen_voice_);
  struct Case {
    const char* name;
    juce::ValueTree voice;
    juce::String expected;
    bool replaced;
  };
  const Case cases[] = {
      {"installed voice kept", chosen_voice_, "a.voice", false},
      {"missing voice: catalogue default", missing, "b.voice", true},
      {"no voice record: last chosen", {}, "a.voice", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Import(State(c.voice)), c.replaced);
    EXPECT_EQ(VoiceName(), c.expected);
  }
  // With nothing installed even the voice named in the state cannot be found and there is no
  // default to take its place, so the import reports a replacement and leaves no voice.
  catalogue_.speakers.clear();
  EXPECT_TRUE(Import(State(chosen_voice_)));
  EXPECT_FALSE(wrapper_->voice_information_.isValid()) << "empty catalogue: no voice";
}

TEST_F(ImportTest, TimingLengthBeyondTheCapChangesNoTiming) {
  // The timing to compare with is read after an import, so both sides of the comparison have gone
  // through the same loading.
  Import(State(chosen_voice_));
  const std::vector<double> unchanged = Timing();
  // Keeps the comparison below from passing on empty or very short timings.
  ASSERT_GE(unchanged.size(), 8u);
  // One past the cap, 4194304 + 1, and a negative length. Either must discard the list, so the 9.0
  // in it never shows up.
  for (const int length : {(1 << 22) + 1, -1}) {
    SCOPED_TRACE(length);
    juce::ValueTree state = State(chosen_voice_);
    Parameter(state).appendChild(List(TAG_TIMING, length, {Data({{ATTRIBUTE_VALUE, 9.0}})}), nullptr);
    Import(state, true);
    EXPECT_EQ(Timing(), unchanged);
  }
}

TEST_F(ImportTest, SavedTimingReplacesTheEditedOneWhereItHasValues) {
  const std::vector<double> reference = Timing();
  juce::ValueTree state = State(chosen_voice_);
  // A sparse list: its length covers the whole timing, but only index 6 has a value. That entry
  // moves by 0.01 and the others must keep what the node computed; the tolerance of 1e-9 is far
  // too small to hide the change.
  Parameter(state).appendChild(List(TAG_TIMING, static_cast<int>(reference.size()),
                                    {Data({{ATTRIBUTE_INDEX, 6}, {ATTRIBUTE_VALUE, reference[6] + 0.01}})}),
                               nullptr);
  Import(state);
  std::vector<double> expected = reference;
  expected[6] += 0.01;
  const std::vector<double> timing = Timing();
  ASSERT_EQ(timing.size(), expected.size());
  for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], expected[i], 1e-9) << i;
}

TEST_F(ImportTest, CurvesStartAtTheirFirstValueAndPreferCoarseTicks) {
  juce::ValueTree state = State(chosen_voice_);
  juce::ValueTree& parameter = Parameter(state);
  // Index 10 repeated 5 times covers ticks 10 to 14. Ticks 0 to 9 come before the first value and
  // must read X, the mark for nothing drawn, instead of 0.5 or 0.
  parameter.appendChild(List("C0CTick", 20, {Data({{ATTRIBUTE_INDEX, 10}, {ATTRIBUTE_REPEAT, 5}, {ATTRIBUTE_VALUE, 0.5}})}),
                        nullptr);
  // The same curve under its other name, with 0.9 at 0 to 2. As the coarse list is present this
  // one must be ignored, so 0.9 at the start of the row means the wrong list won.
  parameter.appendChild(List("C0", 3, {Data({{ATTRIBUTE_INDEX, 0}, {ATTRIBUTE_REPEAT, 3}, {ATTRIBUTE_VALUE, 0.9}})}),
                        nullptr);
  Import(state);
  const std::vector<double>& c0 = wrapper_->frame_parameter_changes_[0];
  ASSERT_GE(c0.size(), 15u);  // as far as the drawn values
  for (size_t i = 0; i < c0.size(); ++i) EXPECT_EQ(c0[i], i >= 10 && i < 15 ? 0.5 : X) << i;
  // The state names no other curve, so rows 1 to 5 hold no drawn value. An empty row passes as
  // well.
  for (size_t row = 1; row < 6; ++row) {
    for (double value : wrapper_->frame_parameter_changes_[row]) ASSERT_EQ(value, X) << row;
  }
}

TEST_F(ImportTest, MissingGlobalParametersReadAsZero) {
  // Set to something other than zero first, so the zero at the end has to come from the import and
  // not from a fresh node.
  wrapper_->ChangeGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE, 0.7);
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_GLOBAL_PARAMETERS, {{ATTRIBUTE_GLOBAL_TUNE, 2.0}}), nullptr);
  Import(state);
  EXPECT_EQ(wrapper_->GetGlobalParameter(GLOBAL_TUNE), 2.0);
  EXPECT_EQ(wrapper_->GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE), 0.0);
}

TEST_F(ImportTest, GlobalsAndShiftThatAreNoNumbersLoadAsMissing) {
  ASSERT_EQ(wrapper_->SetVocoderLogF0Shift(0.25), 0);
  juce::ValueTree state = State(chosen_voice_);
  // Text that would parse as 2.0 still does not count as a number. A missing global falls to zero,
  // whereas a missing shift leaves the track's value alone, hence the two different expectations
  // below.
  state.appendChild(juce::ValueTree(TAG_GLOBAL_PARAMETERS, {{ATTRIBUTE_GLOBAL_TUNE, "2.0"}}), nullptr);
  Parameter(state).setProperty(ATTRIBUTE_VOCODER_LOGF0, "0.5", nullptr);
  Import(state);
  EXPECT_EQ(wrapper_->GetGlobalParameter(GLOBAL_TUNE), 0.0);
  EXPECT_DOUBLE_EQ(wrapper_->GetVocoderLogF0Shift(), 0.25) << "the track's shift stays";
}

TEST_F(ImportTest, OneUndoRevertsSongAndParameters) {
  const juce::ValueTree song = wrapper_->GetScore().note_track_.events_.createCopy();
  const std::vector<double> timing = Timing();
  int before = 0;
  int after = 0;
  TrackChangeRecorder recorder(*wrapper_);
  recorder.on = [&](const std::string& notice) {
    before += notice == "before mark" ? 1 : 0;
    after += notice == "after mark" ? 1 : 0;
  };
  juce::ValueTree state = State(chosen_voice_);
  // Handles to nodes inside `state`, not copies: the note appended next becomes part of the state
  // to import.
  juce::ValueTree notes = state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE);
  notes.appendChild(Note(4800, 960, "lo"), nullptr);
  // A single value at index 0, without a repeat. It is looked up below in row 1 of the curves,
  // where C0 is row 0.
  Parameter(state).appendChild(List("LogF0CTick", 4, {Data({{ATTRIBUTE_INDEX, 0}, {ATTRIBUTE_VALUE, 5.5}})}),
                               nullptr);
  // Drops the steps made by the fixture, so that the import is all there is to undo. With
  // canUndo() false after one undo, song, timing and curves must have shared a single transaction.
  wrapper_->GetUndoManager().clearUndoHistory();
  Import(state, false);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(wrapper_->GetScore().note_track_.events_.getNumChildren(), 2);
  EXPECT_EQ(wrapper_->frame_parameter_changes_[1].at(0), 5.5);
  EXPECT_EQ(wrapper_->GetUndoManager().getUndoDescription(), "Load Project");

  ASSERT_TRUE(wrapper_->GetUndoManager().undo());
  EXPECT_TRUE(wrapper_->GetScore().note_track_.events_.isEquivalentTo(song));
  EXPECT_EQ(Timing(), timing);
  for (double value : wrapper_->frame_parameter_changes_[1]) ASSERT_EQ(value, X);
  EXPECT_FALSE(wrapper_->GetUndoManager().canUndo());

  // The counts are still 1 here although an undo came in between, so neither the undo nor this
  // import called the mark callbacks.
  Import(State(chosen_voice_), true);
  EXPECT_EQ(before, 1) << "kept marks call no mark callback";
  EXPECT_EQ(after, 1);
}

TEST_F(ImportTest, EditorLayoutIsReplacedExactly) {
  juce::ValueTree& tree = processor_->GetStateTree();
  // "Old" must be gone afterwards: the saved editor node replaces this one and is not merged into
  // it. The panel status has no counterpart in the state and must vanish, while "Other" is no
  // layout and stays.
  tree.appendChild(juce::ValueTree(TAG_EDITOR, {{"Old", 1}}), nullptr);
  tree.appendChild(juce::ValueTree(TAG_MAIN_PANEL_STATUS), nullptr);
  tree.appendChild(juce::ValueTree("Other"), nullptr);
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_EDITOR, {{"New", 2}}), nullptr);
  // Forgets commands sent during setup, so the check at the end sees just the one the import
  // sends.
  commands_.received.clear();
  Import(state);
  int editors = 0;
  for (const juce::ValueTree& child : tree) editors += child.hasType(TAG_EDITOR) ? 1 : 0;
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(tree.getChildWithName(TAG_EDITOR).isEquivalentTo(juce::ValueTree(TAG_EDITOR, {{"New", 2}})));
  EXPECT_FALSE(tree.getChildWithName(TAG_MAIN_PANEL_STATUS).isValid());
  EXPECT_TRUE(tree.getChildWithName("Other").isValid());
  EXPECT_EQ(commands_.received, std::vector<int>{3});
}

TEST_F(ImportTest, InvalidStateOnlyChoosesAVoiceTakesTheLayoutAndTellsTheEditor) {
  processor_->GetStateTree().appendChild(juce::ValueTree(TAG_EDITOR), nullptr);
  wrapper_->GetUndoManager().clearUndoHistory();
  const juce::ValueTree song = wrapper_->GetScore().note_track_.events_.createCopy();
  commands_.received.clear();
  // Without a catalogue the import reports a replacement but the node keeps "a.voice". This
  // differs from a valid state with an empty catalogue, which leaves the node without a voice.
  catalogue_.speakers.clear();
  EXPECT_TRUE(Import(juce::ValueTree()));
  EXPECT_EQ(VoiceName(), "a.voice");
  EXPECT_TRUE(wrapper_->GetScore().note_track_.events_.isEquivalentTo(song));
  EXPECT_FALSE(wrapper_->GetUndoManager().canUndo());
  EXPECT_FALSE(processor_->GetStateTree().getChildWithName(TAG_EDITOR).isValid());
  EXPECT_EQ(commands_.received, std::vector<int>{3});
}

// Three freeze files of different content; the digest of each, as md5sum gives it.
std::vector<std::pair<juce::File, juce::String>> WriteFreezeFiles() {
  std::vector<std::pair<juce::File, juce::String>> files;
  // Take n has 100 * n samples at level 0.125 * n, so take 2 holds 200 samples of 0.25. The
  // differing contents give differing digests, and the level tells which file is playing.
  for (int n = 1; n <= 3; ++n) {
    const juce::File file = DEFAULT_FREEZE_FILE_DIR().getChildFile("take" + juce::String(n) + ".wav");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 16, {}, 0));
    std::vector<float> samples(static_cast<size_t>(100 * n), 0.125f * static_cast<float>(n));
    const float* channels[] = {samples.data()};
    writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()));
    // Destroying the writer completes the header and closes the file. Taken any earlier, the
    // digest would be that of an unfinished file.
    writer.reset();
    const std::string sum = CommandOutput("md5sum '" + file.getFullPathName().toStdString() + "'");
    // md5sum prints the 32 hex digits first and the file name after them.
    files.emplace_back(file, juce::String(sum.substr(0, 32)));
  }
  return files;
}

TEST_F(ImportTest, SnapshotDigestFindsItsFreezeFileOrUnlocksTheTrack) {
  const auto files = WriteFreezeFiles();
  // The lookup compares digests, so the program's own digest has to agree with md5sum before the
  // rest can mean anything.
  ASSERT_EQ(VoiceFileDigest(files[1].first), files[1].second);
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_SINGER_CONFIG, {{ATTRIBUTE_SNAPSHOT, files[1].second}}), nullptr);
  Import(state);
  EXPECT_EQ(wrapper_->freeze_state_.load(), 2);
  EXPECT_EQ(wrapper_->freeze_file_path_, files[1].first.getFullPathName());
  EXPECT_EQ(wrapper_->freeze_file_hash_, files[1].second);
  EXPECT_TRUE(wrapper_->state_at_freeze_.hasType("StateAtFreeze"));
  play_head_.Set(true, 0);
  Prepare(48000.0);
  // The level of take 2, 0.125 * 2: the node plays the frozen file that the digest named.
  EXPECT_EQ(Process()[0], 0.25f);

  // A digest that none of the three files has. The track was frozen by the import above, so state
  // 0 shows that it is unlocked, and the snapshot is removed from the very tree passed in.
  juce::ValueTree unknown = State(chosen_voice_);
  unknown.appendChild(juce::ValueTree(TAG_SINGER_CONFIG, {{ATTRIBUTE_SNAPSHOT, juce::String::repeatedString("0", 32)}}),
                      nullptr);
  Import(unknown);
  EXPECT_EQ(wrapper_->freeze_state_.load(), 0);
  EXPECT_FALSE(unknown.getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));
}

TEST_F(ImportTest, DeferredLoadWithAnUnknownSnapshotUnlocksAndForgetsIt) {
  WriteFreezeFiles();
  // Declared before the node and therefore destroyed after it, as the node is built on references
  // to them.
  TempoTrack tempo;
  TimeSignatureTrack timeSignature;
  KeyTrack key;
  juce::UndoManager undo;
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_SINGER_CONFIG, {{ATTRIBUTE_SNAPSHOT, "feedface"}}), nullptr);
  SingerProcessor node(catalogue_, reporter_, command_manager_, transport_, undo, tempo, timeSignature, key, state,
                       nullptr, nullptr);
  // The constructor only receives the state; preparing the node is what starts the load.
  Prepare(48000.0, &node);
  juce::MemoryBlock bytes;
  node.getStateInformation(bytes);
  const juce::ValueTree saved = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
  EXPECT_EQ(saved.getChildWithName(TAG_VOICE_INFORMATION)[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  // The node forgets the snapshot in its own tree. Unlike a direct import, a deferred load leaves
  // the caller's tree as it was.
  EXPECT_FALSE(node.GetStateTree().getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));
  EXPECT_TRUE(state.getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT)) << "the given tree stays";
}


// Whether the processing graph would run the node's block now: it leaves a suspended node silent.
bool GraphRendersABlock(SingerProcessor& node) {
  // The graph holds this lock while it checks for suspension and renders, so the answer is not
  // taken in the middle of a block. The lock is re-entrant, so asking from a callback on a thread
  // that already holds it does not block.
  const juce::ScopedLock lock(node.getCallbackLock());
  return !node.isSuspended();
}

// A step the project's history held before a track came in.
class EarlierStep : public juce::UndoableAction {
 public:
  // Both methods must return true: the undo manager does not record an action whose perform()
  // fails, and it clears its history when an undo() fails.
  bool perform() override { return true; }
  bool undo() override { return true; }
};

TEST_F(ImportTest, AnImportInTheCallersTransactionUndoesWithIt) {
  const juce::ValueTree song = wrapper_->GetScore().note_track_.events_.createCopy();
  juce::UndoManager& undo = wrapper_->GetUndoManager();
  undo.clearUndoHistory();
  undo.beginNewTransaction("Import Track");
  undo.perform(new EarlierStep());
  juce::ValueTree state = State(chosen_voice_);
  state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE).appendChild(Note(4800, 960, "lo"), nullptr);
  bool replaced = false;
  // False for the third argument: the import adds its changes to the open transaction. The
  // description therefore stays "Import Track", and one undo takes back the import together with
  // the earlier step.
  processor_->ImportStateInformation(state, false, false, replaced);
  EXPECT_EQ(wrapper_->GetScore().note_track_.events_.getNumChildren(), 2);
  EXPECT_EQ(undo.getUndoDescription(), "Import Track");

  ASSERT_TRUE(undo.undo());
  EXPECT_TRUE(wrapper_->GetScore().note_track_.events_.isEquivalentTo(song));
  EXPECT_FALSE(undo.canUndo());
}

TEST_F(ImportTest, NoBlockRendersBetweenADeferredLoadsStartAndEnd) {
  TempoTrack tempo;
  TimeSignatureTrack timeSignature;
  KeyTrack key;
  juce::UndoManager undo;
  undo.beginNewTransaction("Add Track");
  undo.perform(new EarlierStep());
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_GLOBAL_PARAMETERS, {{ATTRIBUTE_GLOBAL_TUNE, 3.0}}), nullptr);
  Parameter(state).setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.5, nullptr);
  SingerProcessor node(catalogue_, reporter_, command_manager_, transport_, undo, tempo, timeSignature, key, state,
                       nullptr, nullptr);
  DWSingerWrapper& singer = *node.GetSinger();
  // A device block right after each change the load makes to the track.
  std::vector<bool> rendered;
  {
    TrackChangeRecorder recorder(singer);
    recorder.on = [&](const std::string& notice) {
      // Runs inside the load, on the loading thread, and notes whether a block could have rendered
      // at that moment.
      if (notice == "after") rendered.push_back(GraphRendersABlock(node));
    };
    // A rate the engine does not take: the preparation itself changes nothing of the track.
    Prepare(100.0, &node);
  }

  EXPECT_EQ(singer.GetVoiceInformation()[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  EXPECT_DOUBLE_EQ(singer.GetVocoderLogF0Shift(), 0.5);
  // Without a recorded change the count of zero below would hold for a load that did nothing.
  ASSERT_FALSE(rendered.empty());
  EXPECT_EQ(std::count(rendered.begin(), rendered.end(), true), 0) << "the load holds the track back to its end";
  EXPECT_TRUE(GraphRendersABlock(node)) << "and lets it go then";
  // The project's history is shared by its tracks: the load keeps it and adds nothing to undo.
  EXPECT_EQ(undo.getUndoDescription(), "Add Track");
  EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);
}

// The graph may prepare a new track's node on the thread that starts the audio device: its state then waits for
// the message thread, where the editor edits the same song, and the track renders nothing until it has loaded.
TEST_F(ImportTest, ADeferredLoadPreparedOffTheMessageThreadRunsThere) {
  TempoTrack tempo;
  TimeSignatureTrack timeSignature;
  KeyTrack key;
  juce::UndoManager undo;
  juce::ValueTree state = State(chosen_voice_);
  state.appendChild(juce::ValueTree(TAG_GLOBAL_PARAMETERS, {{ATTRIBUTE_GLOBAL_TUNE, 3.0}}), nullptr);
  SingerProcessor node(catalogue_, reporter_, command_manager_, transport_, undo, tempo, timeSignature, key, state,
                       nullptr, nullptr);
  // An exception that leaves a thread's function ends the whole program, so it is caught and
  // reported inside the thread.
  std::thread device([&] { EXPECT_NO_THROW(Prepare(48000.0, &node)); });
  // The join comes before the node is read: the preparation is over by then, and a voice that is
  // still missing shows that the load was put off, not merely slow.
  device.join();
  EXPECT_FALSE(node.GetSinger()->GetVoiceInformation().isValid()) << "nothing loads on the device's thread";
  EXPECT_FALSE(GraphRendersABlock(node)) << "the track is held back until it has loaded";

  // Runs the messages waiting on this thread, the load among them. Afterwards voice and globals
  // are there and the node is no longer suspended.
  DispatchPendingMessages();
  EXPECT_EQ(node.GetSinger()->GetVoiceInformation()[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  EXPECT_EQ(static_cast<double>(node.GetSinger()->GetGlobalParameter(GLOBAL_TUNE)), 3.0);
  EXPECT_TRUE(GraphRendersABlock(node));
}

TEST_F(ImportTest, ADeferredLoadAnalysesTheSongOnlyOnceItsOwnVoiceIsSet) {
  TempoTrack tempo;
  TimeSignatureTrack timeSignature;
  KeyTrack key;
  juce::UndoManager undo;
  SingerProcessor node(catalogue_, reporter_, command_manager_, transport_, undo, tempo, timeSignature, key,
                       State(chosen_voice_), nullptr, nullptr);
  DWSingerWrapper& singer = *node.GetSinger();
  // The track was given another voice before the graph prepared it.
  ASSERT_TRUE(singer.LoadVoice(default_voice_));
  // Comes after the default voice is set, so analyses made for that voice do not count as the
  // load's.
  FakeEngine::Get().Reset();
  // The lyrics the engine had analysed each time a voice was set: a song analysed before its voice is analysed
  // in the language of the voice it replaces.
  std::vector<std::vector<std::string>> analysed;
  {
    TrackChangeRecorder recorder(singer);
    recorder.on = [&analysed](const std::string& notice) {
      if (notice == "voice set") analysed.push_back(AnalysedLyrics());
    };
    Prepare(48000.0, &node);
  }

  EXPECT_EQ(singer.GetVoiceInformation()[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  ASSERT_FALSE(analysed.empty());
  // The first entry is what had been analysed when the load first set a voice. "la" in it would
  // mean the song was analysed under the default voice.
  EXPECT_EQ(std::count(analysed[0].begin(), analysed[0].end(), "la"), 0) << "the song waits for its voice";
  std::vector<std::string> after;
  for (const FakeAnalysedNote& note : FakeEngine::Get().AnalysedNotes()) after.push_back(note.lyric);
  EXPECT_NE(std::count(after.begin(), after.end(), "la"), 0) << "then sings with it";
}

TEST_F(ImportTest, AnImportAnalysesTheSongOnlyOnceItsOwnVoiceIsSet) {
  ASSERT_TRUE(wrapper_->LoadVoice(default_voice_));
  juce::ValueTree state = State(chosen_voice_);
  // The node already has "la", so the test watches "lo", which reaches the engine only through the
  // imported song.
  state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE).appendChild(Note(4800, 960, "lo"), nullptr);
  FakeEngine::Get().Reset();
  // The lyrics the engine had analysed each time a voice was set: a song analysed before its voice is analysed
  // in the language of the voice it replaces.
  std::vector<std::vector<std::string>> analysed;
  {
    TrackChangeRecorder recorder(*wrapper_);
    recorder.on = [&analysed](const std::string& notice) {
      if (notice == "voice set") analysed.push_back(AnalysedLyrics());
    };
    Import(state);
  }

  EXPECT_EQ(VoiceName(), "a.voice");
  ASSERT_FALSE(analysed.empty());
  // Judged at the first voice change, as in the deferred case; the check after it makes sure the
  // note was analysed in the end and not just left out.
  EXPECT_EQ(std::count(analysed[0].begin(), analysed[0].end(), "lo"), 0) << "the song waits for its voice";
  std::vector<std::string> after;
  for (const FakeAnalysedNote& note : FakeEngine::Get().AnalysedNotes()) after.push_back(note.lyric);
  EXPECT_NE(std::count(after.begin(), after.end(), "lo"), 0) << "then sings with it";
}

}  // namespace
}  // namespace dwtest
