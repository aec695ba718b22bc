/*
 * Drives the plugin processor through its host entry points and checks how a track's state is
 * saved, restored, exported and bound to a host document. A state is a value tree turned into
 * bytes: the fixture builds one from a throwaway track, passes it to setStateInformation, then
 * looks at the track, at the numeric commands sent to listeners, and at the tree that
 * getStateInformation writes back. The processor, its track pointer and the command log are shared
 * by the fixture, so a test that builds a second processor detaches the log and destroys the
 * editor before it drops the first one. A derived fixture adds audio files and checks that a
 * frozen track finds its file again by digest. Threaded tests make the host calls off the message
 * thread and pump pending messages afterwards to let the load happen.
 */
#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

#include "app/editor/editor_state.h"
#include "app/services/checked_value_tree_reader.h"
#include "tests/plugin/processor/plugin_processor_rig.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_command_output.h"
#include "tests/support/dw_fake_ara.h"
#include "tests/support/dw_file_size_limit.h"

namespace dwtest {
namespace {

using Role = dwara::AudioProcessorARAExtension::Role;
// The roles are bit flags. Tests that need tempo following use this set, because the binding
// starts only when the editor view bit is among them.
constexpr unsigned EDITOR_ROLES = Role::PLAYBACK_RENDERER | Role::EDITOR_RENDERER | Role::EDITOR_VIEW;

// An editor window that writes one view element, with the width it is given.
class FakeEditor : public juce::AudioProcessorEditor, public IEditorState {
 public:
  // The width is fixed at construction, so a test can tell from a saved state which editor
  // instance wrote it.
  FakeEditor(juce::AudioProcessor& processor, double width) : juce::AudioProcessorEditor(processor), width_(width) {}
  void AddStateInformation(juce::ValueTree& state) const override {
    // The old element is removed before the new one is appended, so writing into a tree that
    // already has a view element leaves one, not two. removeChild accepts the handle found here
    // because handles share the underlying node.
    const juce::ValueTree old = state.getChildWithName(TAG_EDITOR);
    if (old.isValid()) state.removeChild(old, nullptr);
    state.appendChild(juce::ValueTree(TAG_EDITOR, {{"Width", width_}}), nullptr);
  }

 private:
  double width_;
};

// A 16-bit WAV of `samples` at 48 kHz.
void WriteWav(const juce::File& file, const std::vector<float>& samples) {
  juce::WavAudioFormat wav;
  // On success the writer owns the stream and deletes it. The WAV header is completed when the
  // writer is destroyed at the end of this function, so the file can be read or digested only
  // after the return.
  std::unique_ptr<juce::AudioFormatWriter> writer(
      wav.createWriterFor(new juce::FileOutputStream(file), RATE, 1, 16, {}, 0));
  ASSERT_NE(writer, nullptr);
  const float* channels[] = {samples.data()};
  ASSERT_TRUE(writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size())));
}

class PluginStateTest : public PluginProcessorTest {
 protected:
  // Joins the voice check thread while the track still exists, then deletes the editor before the
  // base fixture cleans up, since a JUCE editor must not outlive its processor. A test that has
  // destroyed the processor without making another must set singer_ to null, or the first
  // condition reads freed memory.
  void TearDown() override {
    if (singer_ != nullptr && singer_->voice_hash_check_thread_ != nullptr) {
      singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
    }
    editor_.reset();
    PluginProcessorTest::TearDown();
    // The configuration is a process-wide singleton and the voice folder is on disk, so both would
    // carry over into the next test and change which voice a restore picks.
    Config::GetInstance().SetLastSelectedVoiceInformation(juce::ValueTree());
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }

  // Opens the fake editor, which writes `width` into the view state.
  void OpenEditor(double width) {
    // Only installs the factory; no editor exists until createEditorIfNeeded is called. The width
    // is captured by value because the lambda outlives this call.
    make_editor_ = [width](SingerPluginProcessor& p) { return new FakeEditor(p, width); };
  }
  void MakeWithEditor(double width) {
    OpenEditor(width);
    Make();
    // The caller owns the editor that createEditorIfNeeded returns, hence the unique_ptr.
    editor_.reset(processor_->createEditorIfNeeded());
  }

  // Goes through the real byte format rather than reading the processor's tree. Bytes that do not
  // decode give an invalid tree, on which child and property lookups return empty values instead
  // of failing.
  juce::ValueTree Save() {
    juce::MemoryBlock bytes;
    processor_->getStateInformation(bytes);
    return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
  }
  void Restore(const juce::ValueTree& tree) {
    const juce::MemoryBlock bytes = Bytes(tree);
    processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
  }

  // A state holding a song of one note, a vocoder shift and, when given, a voice.
  static juce::ValueTree SongState(const juce::ValueTree& voice = {}) {
    // A separate track writes the state, so the processor under test is not touched. Each call
    // gives a new, equivalent tree, which lets tests restore the same content twice or compare a
    // save with a fresh copy.
    std::unique_ptr<SentryWrapper> none;
    TestSinger track(none, TrackVariant::PLUGIN);
    EXPECT_TRUE(track.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    juce::ValueTree state(TAG_PLUGIN_ROOT);
    track.AddStateInformation(state, false);
    // Set on the finished tree, not on the track. The value 0.25 is what the voice tests later
    // look for, either applied or still waiting.
    state.getChildWithName(TAG_PARAMETER).setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.25, nullptr);
    // A value tree node can have only one parent, so a copy is appended and the caller's voice
    // tree can be used again. The default argument is an invalid tree, which adds no voice
    // element.
    if (voice.isValid()) state.appendChild(voice.createCopy(), nullptr);
    return state;
  }

  // Counts since the log was last cleared, so a test that wants the commands of one step clears
  // commands_.received first.
  size_t Count(int command) const {
    return static_cast<size_t>(std::count(commands_.received.begin(), commands_.received.end(), command));
  }

  std::unique_ptr<juce::AudioProcessorEditor> editor_;
  FakeDocumentController host_;
};

TEST_F(PluginStateTest, SavedTempoSyncNeedsTheSwitchAndAFollowedContext) {
  Make();
  host_.Bind(*processor_, EDITOR_ROLES);
  host_.MakeDocument();
  // Calling the callback directly makes the join happen now, without waiting for a real timer
  // tick.
  processor_->timerCallback();  // joins the document, which has no context yet
  struct Case {
    const char* name;
    bool sync;
    bool context;
    bool saved;
  };
  const Case cases[] = {{"on, no context", true, false, false},
                        {"on, followed context", true, true, true},
                        {"off, followed context", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands_.received.clear();
    processor_->SetTempoSync(c.sync);
    FakeMusicalContext* context = c.context ? &host_.AddContext() : nullptr;
    EXPECT_EQ(processor_->GetMusicalContext(), context);
    // The log was cleared just before the switch was set, so this also shows that setting the
    // switch sends no command of its own: the single 10 comes with the added context, whether sync
    // is on or off.
    EXPECT_EQ(commands_.received, c.context ? std::vector<int>{10} : std::vector<int>{});
    const juce::ValueTree saved = Save();
    // The saved value is the switch and the context together: on without a context saves false, on
    // with one saves true, off with one saves false.
    EXPECT_EQ(saved[ATTRIBUTE_TEMPO_SYNC], juce::var(c.saved));
    // A juce::var bool compares equal to a matching int, so the comparison above would also pass
    // for a stored 0 or 1. This pins the type.
    EXPECT_TRUE(saved[ATTRIBUTE_TEMPO_SYNC].isBool());
    EXPECT_EQ(saved[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
    if (context != nullptr) host_.RemoveContext(*context);
    EXPECT_EQ(processor_->GetMusicalContext(), nullptr) << "a removed context is no longer followed";
  }
}

TEST_F(PluginStateTest, ANoteEndingPastTheLatestSongClockIsRefusedWithAMessageAndTheRestStays) {
  Make();
  juce::ValueTree state = SongState();
  // The note ends at 268440256 + 960 = 268441216, well past the limit of 16777216 named in the
  // expected message.
  juce::ValueTree far = Note(268440256, 960, "far");
  // Appended straight into the tree, so the note reaches the processor without going through
  // AddEvent first. The handles returned by getChildWithName share nodes with state, so the change
  // lands in it.
  state.getChildWithName(TAG_SONG).getChildWithName(TAG_SCORE).appendChild(far, nullptr);
  Restore(state);
  ASSERT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_LYRIC].toString(), "la");
  EXPECT_EQ(Crumbs("Note at clock 268440256 lasting 960 ends past the latest clock 16777216"), 1u);
}

TEST_F(PluginStateTest, SavingWithoutAReadyVoiceKeepsTheTrackElementsOfTheLastRestore) {
  MakeWithEditor(640.0);
  Restore(SongState());
  // The precondition of the test: with a voice ready, Save would write the live track instead of
  // the elements of the last restore.
  ASSERT_FALSE(singer_->voice_information_.isValid());
  const size_t crumbs = Crumbs("getStateInformation");
  const juce::ValueTree saved = Save();
  EXPECT_EQ(Crumbs("getStateInformation"), crumbs + 1);
  EXPECT_TRUE(saved.getChildWithName(TAG_SONG).isEquivalentTo(SongState().getChildWithName(TAG_SONG)));
  // The view element comes from the open editor, not from the restored state, which had none.
  EXPECT_EQ(static_cast<double>(saved.getChildWithName(TAG_EDITOR)["Width"]), 640.0);

  juce::ValueTree fresh;
  {
    // The order matters: the log is detached and the editor deleted while the processor still
    // exists. The set-up is then run again and a new processor made with another width, which
    // shares nothing with the earlier restore.
    processor_->RemoveCommandListener(&commands_);
    editor_.reset();
    processor_.reset();
    WrapperTest::SetUp();
    MakeWithEditor(320.0);
    fresh = Save();
  }
  EXPECT_EQ(fresh.getNumChildren(), 1) << "a fresh instance writes the attributes and the editor's element only";
  EXPECT_EQ(fresh.getNumProperties(), 2);
}

TEST_F(PluginStateTest, SavingTwiceKeepsOneElementOfEachTypeAndAppendsToTheBlock) {
  OpenEditor(100.0);
  MakeSinging();
  editor_.reset(processor_->createEditorIfNeeded());
  // The first save may leave elements in the processor's tree; the second one below must replace
  // them rather than add more.
  Save();
  juce::MemoryBlock bytes("ab", 2);
  processor_->getStateInformation(bytes);
  ASSERT_GT(bytes.getSize(), 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(bytes.getData()), 2), "ab");
  // Skips the two bytes that were in the block before the save. They must survive, because
  // getStateInformation appends.
  const juce::ValueTree tree = juce::ValueTree::readFromData(bytes.begin() + 2, bytes.getSize() - 2);
  std::vector<juce::String> types;
  for (const juce::ValueTree& child : tree) types.push_back(child.getType().toString());
  std::sort(types.begin(), types.end());
  // After sorting, equal names are neighbours, so finding no adjacent pair means that no element
  // type occurs twice.
  EXPECT_TRUE(std::adjacent_find(types.begin(), types.end()) == types.end());
  for (const juce::Identifier& tag : {TAG_EDITOR, TAG_VOICE_INFORMATION, TAG_GLOBAL_PARAMETERS, TAG_SONG, TAG_PARAMETER,
                                      TAG_SINGER_CONFIG}) {
    EXPECT_TRUE(tree.getChildWithName(tag).isValid()) << tag.toString();
  }
}

TEST_F(PluginStateTest, APlaybackRendererOnlyInstanceNeitherSavesNorRestores) {
  MakeSinging();
  // With the playback renderer as the only role, saving leaves the block at its two bytes,
  // restoring sends no command and keeps the tree empty, and processBlock passes the samples
  // through.
  host_.Bind(*processor_, Role::PLAYBACK_RENDERER);
  juce::MemoryBlock bytes("ab", 2);
  processor_->getStateInformation(bytes);
  EXPECT_EQ(bytes.getSize(), 2u);
  Restore(SongState());
  EXPECT_TRUE(commands_.received.empty());
  EXPECT_EQ(processor_->GetStateTree().getNumChildren(), 0);
  buffer_.setSize(2, 64);
  buffer_.clear();
  // A constant non-zero level makes any write visible, whether the block was cleared or sung into.
  juce::FloatVectorOperations::fill(buffer_.getWritePointer(0), 0.5f, 64);
  juce::MidiBuffer midi;
  processor_->processBlock(buffer_, midi);
  EXPECT_EQ(buffer_.getSample(0, 63), 0.5f) << "the host's block is left as it is";
}

TEST_F(PluginStateTest, ExportReplacesTheFileWholeOrNotAtAll) {
  MakeSinging();
  const juce::File folder = juce::File(temp_.Path().string()).getChildFile("export");
  ASSERT_TRUE(folder.createDirectory());
  const juce::File file = folder.getChildFile("track.dwsprj");
  // Old content of 200000 characters makes a plain overwrite show up: a shorter new state would
  // leave a tail of x after it and fail the comparison below.
  file.replaceWithText(juce::String::repeatedString("x", 200000));
  const size_t crumbs = Breadcrumbs().size();
  EXPECT_TRUE(processor_->GetStateInformation(file.getFullPathName()));
  EXPECT_EQ(Breadcrumbs().size(), crumbs) << "the export records nothing";
  juce::MemoryBlock exported;
  ASSERT_TRUE(file.loadFileAsData(exported));
  juce::MemoryBlock chunk;
  processor_->getStateInformation(chunk);
  EXPECT_EQ(exported, chunk) << "the file is the host chunk, with no bytes of the old content after it";

  {
    // The limit object lives only in this block, so the reads and the last export below run
    // without it. Where no limit can be set, the skip returns from the whole test, so those later
    // checks are not reached either.
    FileSizeLimit limit(64);
    if (!limit.Applied()) GTEST_SKIP() << "no file size limit here";
    EXPECT_FALSE(processor_->GetStateInformation(file.getFullPathName()));
  }
  juce::MemoryBlock kept;
  ASSERT_TRUE(file.loadFileAsData(kept));
  EXPECT_EQ(kept, chunk) << "a failed write keeps the old file";
  // The folder was created for this test and holds only the exported file, so a count of one shows
  // that the failed write left no temporary file next to it.
  EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1) << "no sibling is left";

  // The parent folder does not exist. The export has to report failure and must not create the
  // path.
  const juce::File nowhere = file.getSiblingFile("missing").getChildFile("track.dwsprj");
  EXPECT_FALSE(processor_->GetStateInformation(nowhere.getFullPathName()));
  EXPECT_FALSE(nowhere.exists());
}

TEST_F(PluginStateTest, ExportWritesTheTrackStateEvenWithoutAVoice) {
  Make();
  // The note is added to the live track and nothing was restored, so unlike a host save without a
  // voice, the export has to write the track itself.
  ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  const juce::File file = juce::File(temp_.Path().string()).getChildFile("track.dwsprj");
  ASSERT_TRUE(processor_->GetStateInformation(file.getFullPathName()));
  juce::MemoryBlock bytes;
  ASSERT_TRUE(file.loadFileAsData(bytes));
  const juce::ValueTree tree = juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
  for (const juce::Identifier& tag : {TAG_SONG, TAG_PARAMETER, TAG_SINGER_CONFIG}) {
    EXPECT_TRUE(tree.getChildWithName(tag).isValid()) << tag.toString();
  }
}

TEST_F(PluginStateTest, RestoreIgnoresAnEquivalentChunkAndReloadsOnAnyDifference) {
  MakeWithEditor(100.0);
  Restore(SongState());
  juce::UndoManager& history = *singer_->undo_manager_;
  // Each edit opens its own undo transaction, so canUndo tells whether the history survived a
  // restore.
  const auto edit = [&] {
    history.beginNewTransaction();
    ASSERT_TRUE(singer_->GetScore().note_track_.AddEvent(Note(7680, 480, "lo"), &history));
  };
  edit();
  commands_.received.clear();
  // The chunk equals the one restored last, though the song has since gained a note. An equivalent
  // chunk is skipped as a whole, so no command is sent and the edit's undo step stays.
  Restore(SongState());
  EXPECT_TRUE(commands_.received.empty());
  EXPECT_TRUE(history.canUndo());

  juce::ValueTree view = SongState();
  // Only the view element differs from the previous chunk, yet that is enough for a full load: the
  // added note goes, leaving one, and the undo history is emptied.
  view.appendChild(juce::ValueTree(TAG_EDITOR, {{"Width", 101.0}}), nullptr);
  Restore(view);
  EXPECT_FALSE(history.canUndo()) << "a changed view attribute reloads the whole track";
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_EQ(Count(3), 1u);
}

TEST_F(PluginStateTest, RestoreChoosesTheStoredVoiceThenTheLastChosenThenTheNewestInstalled) {
  struct Case {
    const char* name;
    std::vector<juce::String> installed;
    juce::ValueTree stored;
    juce::ValueTree lastChosen;
    juce::String loaded;  // empty: VOICE_LOAD_FAILED
  };
  // A usable stored voice wins, then the last chosen one, then the highest installed version. A
  // stored element without attributes counts as none, so that case falls to the last chosen. A
  // stored voice that is valid but not installed does not fall back: 3.0 fails to load although
  // 1.0 is both installed and last chosen.
  const Case cases[] = {
      {"stored voice", {"1.0", "2.0"}, AnnVoice("1.0"), AnnVoice("2.0"), "1.0"},
      {"last chosen", {"1.0", "2.0"}, {}, AnnVoice("1.0"), "1.0"},
      {"invalid stored, last chosen", {"1.0", "2.0"}, juce::ValueTree(TAG_VOICE_INFORMATION), AnnVoice("1.0"), "1.0"},
      {"newest installed", {"1.0", "2.0"}, {}, {}, "2.0"},
      {"one installed", {"1.0"}, {}, {}, "1.0"},
      {"none installed", {}, {}, {}, ""},
      {"stored voice not in the catalogue", {"1.0"}, AnnVoice("3.0"), AnnVoice("1.0"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder, the catalogue and the last choice are all in place before the processor is made,
    // so each round sees only its own voices.
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WriteCatalogue(c.installed);
    Config::GetInstance().SetLastSelectedVoiceInformation(c.lastChosen);
    if (reporter_ == nullptr) WrapperTest::SetUp();
    Make();
    Restore(SongState(c.stored));
    // A track without a voice has an invalid tree here, whose attribute reads as an empty string,
    // so the same comparison covers the failing cases.
    EXPECT_EQ(singer_->voice_information_[ATTRIBUTE_VOICE_VERSION].toString(), c.loaded);
    EXPECT_EQ(Count(13), c.loaded.isEmpty() ? 1u : 0u);
    // The song and the parameter edits arrive whatever became of the voice.
    EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
    // Without a voice the edits wait in the track for the next one.
    if (c.loaded.isEmpty()) {
      EXPECT_EQ(singer_->pending_parameter_changes_[ATTRIBUTE_VOCODER_LOGF0], juce::var(0.25));
    } else {
      EXPECT_EQ(singer_->GetVocoderLogF0Shift(), 0.25);
    }
    // The check thread is joined before its processor is destroyed, since TearDown will see only
    // the last state of singer_.
    if (singer_->voice_hash_check_thread_ != nullptr) singer_->voice_hash_check_thread_->waitForThreadToExit(-1);
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    singer_ = nullptr;  // went with the processor
    commands_.received.clear();
  }
}

TEST_F(PluginStateTest, RestoreRunsSuspendedAndEndsWithStateLoaded) {
  Make();
  std::vector<std::pair<int, bool>> seen;
  // Records each command together with whether processing was suspended when it arrived, which
  // cannot be seen after Restore has returned.
  struct Watcher : ProcessorCommandIDListener {
    SingerPluginProcessor* processor;
    std::vector<std::pair<int, bool>>* seen;
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override {
      seen->emplace_back(id, processor->isSuspended());
    }
  } watcher;
  watcher.processor = processor_.get();
  watcher.seen = &seen;
  processor_->AddCommandListener(&watcher);
  WriteCatalogue({"1.0"});
  singer_->LoadVoice();
  // Makes the voice load inside the restore fail, so that command 13 is sent in the middle of it.
  // The voice loaded one line earlier is not affected.
  RefuseNextCall("VoiceLoad");
  Restore(SongState(AnnVoice("1.0")));
  // The watcher is a local registered by address, so it is removed before it goes out of scope.
  processor_->RemoveCommandListener(&watcher);
  ASSERT_FALSE(seen.empty());
  // Command 3 comes last and while still suspended; processing resumes only afterwards, as the
  // check below shows.
  EXPECT_EQ(seen.back(), std::make_pair(3, true));
  EXPECT_TRUE(std::find(seen.begin(), seen.end(), std::make_pair(13, true)) != seen.end())
      << "the voice's own edit does not resume processing half way";
  EXPECT_FALSE(processor_->isSuspended());
  EXPECT_EQ(Crumbs("LoadStateInformation is_state_information_dirty_ = true"), 1u);
}

TEST_F(PluginStateTest, RestoreSetsTempoSyncFromTheChunk) {
  Make();
  struct Case {
    const char* name;
    bool before;
    juce::var attribute;  // void: absent
    bool children;
    bool after;
  };
  // A state with children but no attribute turns sync off, while a state without children turns it
  // on. The starting value is in each case the opposite of the expected one, so a restore that
  // does nothing fails.
  const Case cases[] = {{"children without the attribute", true, {}, true, false},
                        {"attribute on", false, true, true, true},
                        {"attribute off", true, false, true, false},
                        {"no children", true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processor_->SetTempoSync(c.before);
    juce::ValueTree state = c.children ? SongState() : juce::ValueTree(TAG_PLUGIN_ROOT);
    if (!c.attribute.isVoid()) state.setProperty(ATTRIBUTE_TEMPO_SYNC, c.attribute, nullptr);
    // Without a difference the restore would be skipped as equivalent to the previous one and the
    // switch would keep its value.
    state.setProperty("Case", c.name, nullptr);  // never equivalent to the tree before
    Restore(state);
    EXPECT_EQ(processor_->GetTempoSync(), c.after);
  }
}

TEST_F(PluginStateTest, ANewerVersionIsAppliedSilently) {
  Make();
  juce::ValueTree state = SongState();
  state.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, "9.0.0.0", nullptr);
  const size_t crumbs = Breadcrumbs().size();
  Restore(state);
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_TRUE(ProblemsSince(crumbs).empty());
  EXPECT_EQ(commands_.received.back(), 3);
}

class PluginFreezeTest : public PluginStateTest {
 protected:
  // Also called by hand between the rounds of a test that moves or deletes files, so the list is
  // cleared before it is filled.
  void SetUp() override {
    PluginStateTest::SetUp();
    files_.clear();
    for (int i = 0; i < 3; ++i) {
      files_.push_back(DEFAULT_FREEZE_FILE_DIR().getChildFile("take" + juce::String(i) + ".wav"));
      // Each file holds 256 samples at its own level, 0.1, 0.2 and 0.3, so the contents and
      // therefore the digests differ.
      WriteWav(files_.back(), std::vector<float>(256, 0.1f * static_cast<float>(i + 1)));
    }
  }

  // The second file's digest as md5sum prints it.
  juce::String SecondDigest() const {
    // The expected digest comes from the md5sum tool, independent of the code under test. Its
    // output starts with the 32 hex digits, and the path is quoted because the command goes
    // through a shell.
    const std::string out = CommandOutput("md5sum '" + files_[1].getFullPathName().toStdString() + "'");
    return juce::String(out.substr(0, 32));
  }

  juce::ValueTree FrozenState(const juce::String& hash) {
    juce::ValueTree state = SongState();
    state.getChildWithName(TAG_SINGER_CONFIG).setProperty(ATTRIBUTE_SNAPSHOT, hash, nullptr);
    return state;
  }

  std::vector<juce::File> files_;
};

TEST_F(PluginFreezeTest, TheSnapshotDigestFindsTheFreezeFileAgain) {
  Make();
  const juce::String digest = SecondDigest();
  ASSERT_EQ(digest.length(), 32);
  Restore(FrozenState(digest));
  EXPECT_EQ(singer_->freeze_state_.load(), 2);
  EXPECT_EQ(singer_->freeze_file_path_, files_[1].getFullPathName());
  EXPECT_TRUE(singer_->state_at_freeze_.hasType("StateAtFreeze"));
  EXPECT_TRUE(singer_->state_at_freeze_.getChildWithName(TAG_SONG).isValid());
  ASSERT_NE(singer_->freeze_reader_, nullptr);
  EXPECT_EQ(singer_->freeze_reader_->GetLength(), 256);
  // The voice is loaded before saving because a save without one repeats the elements of the last
  // restore, and the snapshot would then come back without being computed from the track.
  singer_->LoadVoice();
  EXPECT_EQ(Save().getChildWithName(TAG_SINGER_CONFIG)[ATTRIBUTE_SNAPSHOT].toString(), digest);
}

TEST_F(PluginFreezeTest, InstancesRestoredFromOneFrozenStateEachOwnTheirFreezeFile) {
  const juce::String digest = SecondDigest();
  Make();
  Restore(FrozenState(digest));
  // Making the second instance replaces singer_, so the first track's pointer is kept here and its
  // processor is moved into a local to stay alive.
  TestSinger* const first = singer_;
  ASSERT_EQ(first->freeze_state_.load(), 2);
  ASSERT_EQ(first->freeze_file_path_, files_[1].getFullPathName());
  std::unique_ptr<SingerPluginProcessor> firstProcessor = std::move(processor_);
  // The log is detached from the first processor, so later commands come from the second one only.
  firstProcessor->RemoveCommandListener(&commands_);

  // A host duplicating the track restores the same state into a second instance: it freezes on a file of its own
  // with the same audio.
  Make();
  Restore(FrozenState(digest));
  TestSinger* const second = singer_;
  ASSERT_EQ(second->freeze_state_.load(), 2);
  const juce::File own(second->freeze_file_path_);
  EXPECT_NE(own, files_[1]);
  EXPECT_EQ(VoiceFileDigest(own), digest);
  // Restoring the same freeze again keeps the instance on its own file.
  Restore(processor_->GetStateTree().createCopy().setProperty("Again", true, nullptr));
  EXPECT_EQ(juce::File(second->freeze_file_path_), own);

  // Unfreezing the second instance deletes its file only; the first still plays and saves its freeze.
  second->Unlock();
  EXPECT_FALSE(own.existsAsFile());
  EXPECT_TRUE(files_[1].existsAsFile());
  EXPECT_EQ(first->freeze_state_.load(), 2);
  ASSERT_NE(first->freeze_reader_, nullptr);
  EXPECT_EQ(first->freeze_reader_->GetLength(), 256);
  firstProcessor.reset();
}

TEST_F(PluginFreezeTest, AFreezeFileNotFoundUnfreezesTheTrackAndLeavesTheSnapshotOut) {
  const juce::String digest = SecondDigest();
  struct Case {
    const char* name;
    juce::String hash;
    std::function<void(const std::vector<juce::File>&)> change;
  };
  // The lookup needs an exact lower-case match and reads the freeze folder itself, not its
  // sub-folders. Each case breaks one of these and has to end unfrozen.
  const Case cases[] = {
      {"unknown digest", juce::String::repeatedString("0", 32), [](const auto&) {}},
      {"upper-case digest", digest.toUpperCase(), [](const auto&) {}},
      {"file deleted", digest, [](const auto& files) { files[1].deleteFile(); }},
      {"file only in a sub-folder", digest,
       [](const auto& files) {
         const juce::File nested = files[1].getParentDirectory().getChildFile("nested");
         nested.createDirectory();
         files[1].moveFileTo(nested.getChildFile("take1.wav"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    // The files are changed after the processor is made but before the restore, which is when the
    // digest is looked up.
    c.change(files_);
    Restore(FrozenState(c.hash));
    EXPECT_EQ(singer_->freeze_state_.load(), 0);
    EXPECT_FALSE(processor_->GetStateTree().getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));
    singer_->LoadVoice();
    EXPECT_FALSE(Save().getChildWithName(TAG_SINGER_CONFIG).hasProperty(ATTRIBUTE_SNAPSHOT));
    processor_->RemoveCommandListener(&commands_);
    processor_.reset();
    singer_ = nullptr;  // went with the processor
    // Renews the base set-up and the audio files, which the round may have deleted or moved.
    SetUp();
  }
}

TEST_F(PluginFreezeTest, SaveRestoreSaveGivesAnEquivalentTreeForAFrozenTrack) {
  MakeWithEditor(100.0);
  Restore(FrozenState(SecondDigest()));
  singer_->LoadVoice();
  ASSERT_EQ(singer_->freeze_state_.load(), 2);
  const juce::ValueTree first = Save();

  processor_->RemoveCommandListener(&commands_);
  editor_.reset();
  processor_.reset();
  // The second instance has no editor. The trees can only match if the view element of the
  // restored state is kept and written back when no editor is there to replace it.
  make_editor_ = nullptr;
  Make();
  Restore(first);
  singer_->LoadVoice();
  EXPECT_EQ(singer_->freeze_state_.load(), 2);
  const juce::ValueTree second = Save();
  EXPECT_TRUE(second.isEquivalentTo(first)) << second.toXmlString() << first.toXmlString();
}

TEST_F(PluginStateTest, UndecodableChunksAreIgnoredWithABreadcrumbAndFewAllocations) {
  MakeSinging();
  Restore(SongState());
  const juce::ValueTree before = processor_->GetStateTree().createCopy();
  juce::MemoryOutputStream nested;
  // Each round writes one tree level: the type name, no properties and one child. The level after
  // the loop has no children and closes the chain.
  for (int i = 0; i < 10000; ++i) {
    nested.writeString("StateInformation");
    nested.writeCompressedInt(0);
    nested.writeCompressedInt(1);
  }
  nested.writeString("StateInformation");
  nested.writeCompressedInt(0);
  nested.writeCompressedInt(0);
  // A child count of 2^31 as a four-byte compressed integer.
  juce::MemoryOutputStream huge;
  huge.writeString("StateInformation");
  huge.writeCompressedInt(0);
  // In JUCE's compressed integers the first byte is the number of bytes that follow, low byte
  // first: 0x80 in the fourth place is 0x80000000, or 2147483648, one more than a signed 32-bit
  // int can hold.
  const unsigned char count[] = {4, 0, 0, 0, 0x80};
  huge.write(count, sizeof(count));
  const char empty[] = {0};
  struct Case {
    const char* name;
    const void* data;
    size_t size;
  };
  const Case cases[] = {
      {"empty", empty, 0},
      {"10000 nested levels", nested.getData(), nested.getDataSize()},
      {"child count 2^31", huge.getData(), huge.getDataSize()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t problems = ProblemsSince(0).size();
    const AllocationCounter allocations;
    processor_->setStateInformation(c.data, static_cast<int>(c.size));
    // Far below the 10000 levels of the nested chunk, so a decoder that built the tree before
    // refusing it would exceed the bound.
    EXPECT_LT(allocations.Calls(), 200u);
    EXPECT_EQ(ProblemsSince(0).size(), problems + 1);
    EXPECT_TRUE(processor_->GetStateTree().isEquivalentTo(before));
    EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  }
}

// A host thread saving while another restores: both go through the state lock, which ThreadSanitizer checks.
TEST_F(PluginStateTest, SavingWhileRestoringOnOtherThreadsIsSerialised) {
  Make();
  const juce::MemoryBlock a = Bytes(SongState());
  juce::ValueTree other = SongState();
  other.setProperty("Take", 2, nullptr);
  const juce::MemoryBlock b = Bytes(other);
  // Both threads wait at the latch, so the loops start together and overlap.
  std::latch start(2);
  std::atomic<int> readable{0};
  std::thread saver([&] {
    start.arrive_and_wait();
    for (int i = 0; i < 50; ++i) {
      juce::MemoryBlock bytes;
      processor_->getStateInformation(bytes);
      if (juce::ValueTree::readFromData(bytes.getData(), bytes.getSize()).hasType(TAG_PLUGIN_ROOT)) ++readable;
    }
  });
  std::thread restorer([&] {
    start.arrive_and_wait();
    for (int i = 0; i < 50; ++i) {
      // Round 49 is the last and is odd, so the final restore is b, the one with Take set to 2.
      // The check on the loaded tree relies on that.
      const juce::MemoryBlock& bytes = i % 2 == 0 ? a : b;
      processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    }
  });
  saver.join();
  restorer.join();
  EXPECT_EQ(readable.load(), 50);
  // The restores made off the message thread load there, in one load of the last tree.
  DispatchPendingMessages();
  // The fifty restores only left a tree to load. The pump runs one load for all of them, hence a
  // single command 3.
  EXPECT_EQ(Count(3), 1u);
  EXPECT_EQ(processor_->GetStateTree()["Take"], juce::var(2));
  EXPECT_FALSE(processor_->IsStateInformationDirty());
}

// A host saving on its own thread while the editors edit the song gets a whole state every time, which loads back
// as it was saved.
TEST_F(PluginStateTest, SavingOnTheHostsThreadWhileTheSongIsEditedWritesWholeStates) {
  WriteCatalogue({"1.0", "2.0"});
  Make();
  Restore(SongState(AnnVoice("1.0")));
  // A loaded voice is required, since without one each save would repeat the last restore and the
  // edits would never reach the saved states.
  ASSERT_TRUE(singer_->voice_information_.isValid());
  SaveWhileEditingThenReload();
}

TEST_F(PluginStateTest, ARestoreOffTheMessageThreadLoadsThereWithTheTrackSilentAndSavedBackUntilThen) {
  Make();
  juce::ValueTree restored = SongState();
  restored.setProperty("Take", 7, nullptr);
  const juce::MemoryBlock bytes = Bytes(restored);
  // The message thread is blocked in join while the host's thread restores, so the call has to
  // return without waiting for the message thread, or the test would hang.
  std::thread([&] { processor_->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize())); }).join();
  // Nothing of the track changed on the host's thread, and the replaced song no longer sings.
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 0);
  EXPECT_EQ(Count(3), 0u);
  EXPECT_TRUE(processor_->isSuspended());
  juce::MemoryBlock saved;
  std::thread([&] { processor_->getStateInformation(saved); }).join();
  // Until the load has run, a save gives back the restored tree, including its extra Take
  // attribute, and not the still empty track.
  EXPECT_TRUE(ReadCheckedValueTree(saved).isEquivalentTo(restored));
  // A prepare on the host's thread meanwhile leaves the load to the message thread too.
  std::thread([&] { Prepare(RATE); }).join();
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 0);

  // Runs the load that was left waiting: the note appears, command 3 is sent once and processing
  // resumes.
  DispatchPendingMessages();
  EXPECT_EQ(Count(3), 1u);
  EXPECT_EQ(singer_->GetScore().note_track_.events_.getNumChildren(), 1);
  EXPECT_FALSE(processor_->isSuspended());
  EXPECT_FALSE(processor_->IsStateInformationDirty());
}

}  // namespace
}  // namespace dwtest

namespace dwtest {
namespace {

// The host's document may come after the instance is prepared; the binding waits for it and follows its first
// context, or the first one added later.
TEST_F(PluginStateTest, AnEditorViewBindsToTheDocumentOnceItExists) {
  Make();
  host_.Bind(*processor_, EDITOR_ROLES);
  Prepare(RATE);
  EXPECT_TRUE(processor_->isTimerRunning());
  // A tick without a document leaves the timer running, so the binding is tried again on the next
  // one.
  processor_->timerCallback();
  EXPECT_TRUE(processor_->isTimerRunning()) << "no document yet";

  host_.MakeDocument();
  // Once a document exists the timer stops, even with no context to follow. A context added later
  // is picked up without another tick.
  processor_->timerCallback();
  EXPECT_FALSE(processor_->isTimerRunning()) << "a document without contexts ends the binding too";
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  FakeMusicalContext& first = host_.AddContext();
  host_.AddContext();
  EXPECT_EQ(processor_->GetMusicalContext(), &first) << "a context added while one is followed is not followed";

  // Releasing drops the context and the listener on it, but the document and both contexts stay,
  // so the next prepare and tick find the first context again.
  processor_->releaseResources();
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
  EXPECT_FALSE(first.hasListener(processor_.get()));
  Prepare(RATE);
  EXPECT_TRUE(processor_->isTimerRunning()) << "the next prepare binds again";
  processor_->timerCallback();
  EXPECT_EQ(processor_->GetMusicalContext(), &first);
  // The document goes while its context is being followed; the processor must let go of the
  // pointer by itself.
  host_.DestroyDocument();
  EXPECT_EQ(processor_->GetMusicalContext(), nullptr);
}

TEST_F(PluginStateTest, OnlyAnEditorViewStartsTheBinding) {
  Make();
  // Both renderer roles without the editor view: preparing leaves the timer stopped, so no
  // document is ever looked for.
  host_.Bind(*processor_, Role::PLAYBACK_RENDERER | Role::EDITOR_RENDERER);
  Prepare(RATE);
  EXPECT_FALSE(processor_->isTimerRunning());
}

}  // namespace
}  // namespace dwtest
