/*
 * Turns the controller's state into project trees, loads trees back through ProjectStateLoader,
 * and checks the tracks, tempo, undo history and audio paths that result. The loader puts its
 * questions to RecordingHost, which keeps the callbacks, so a test answers by calling one after
 * Load has returned. The result in loaded_ is therefore empty while a question is open and true or
 * false afterwards. SingerTrack resets the controller to build its bytes, so trees are made before
 * OpenPrevious sets up the project that a load must replace or leave alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/document/host_tags.h"
#include "app/document/score.h"
#include "app/document/singer_tags.h"
#include "standalone/audio/audio_actions.h"
#include "standalone/shell/project_information.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_recording_crash_report_backend.h"
#include "tests/support/dw_recording_message_boxes.h"

namespace dwtest {
namespace {

// Records what the loader asks of the window and answers when the test says so.
class RecordingHost : public ProjectStateLoader::Host {
 public:
  void ShowNewerVersionWarning(const juce::String& text, std::function<void()> closed) override {
    warnings.add(text);
    // Kept instead of called, so the load stays pending until the test closes the box.
    close_warning = std::move(closed);
  }
  void ChooseMarkTrack(const std::vector<juce::String>& names, std::vector<std::unique_ptr<Score>> scores,
                       std::function<void(int row)> chosen) override {
    offered = names;
    // The host takes over the scores, so a test can look into them after the loader has handed
    // them on.
    offered_scores = std::move(scores);
    choose = std::move(chosen);
  }
  // A ValueTree is a handle to shared data, so this keeps the loader's tree itself and not a copy.
  void LoadArrangementState(const juce::ValueTree& guiStatus) override { arrangement = guiStatus; }
  void UpdateTitleBarText() override { ++titles; }

  juce::StringArray warnings;
  std::function<void()> close_warning;
  std::vector<juce::String> offered;
  std::vector<std::unique_ptr<Score>> offered_scores;
  std::function<void(int)> choose;
  juce::ValueTree arrangement;
  int titles = 0;
};

// Records, and hands each breadcrumb's text to `heard` on the thread that left it.
class HookedCrashReportBackend : public RecordingCrashReportBackend {
 public:
  HookedCrashReportBackend(std::shared_ptr<CrashReportCallLog> log, std::function<void(const juce::String&)> heard)
      : RecordingCrashReportBackend(std::move(log)), heard_(std::move(heard)) {}
  void AddBreadcrumb(const juce::String& type, const juce::String& message) override {
    // Recorded first, so the log already holds the breadcrumb when `heard_` acts on it.
    RecordingCrashReportBackend::AddBreadcrumb(type, message);
    heard_(message);
  }

 private:
  std::function<void(const juce::String&)> heard_;
};

class ProjectFileTest : public ControllerTest {
 protected:
  void SetUp() override {
    // The base has to run first, because the lines below already use the controller and the
    // temporary folder.
    ControllerTest::SetUp();
    controller_->SetMessageBoxes(boxes_);
    Prepare(48000.0);
    // Two levels deep, so that a file in "Projects" lies outside the project's folder but is still
    // reachable by a relative path.
    folder_ = juce::File(temp_.Path().string()).getChildFile("Projects/song");
    ASSERT_TRUE(folder_.createDirectory());
    // Only a name: these tests pass the path along to resolve audio files and never write the
    // project there.
    project_path_ = folder_.getChildFile("song.dwsln").getFullPathName();
  }

  // A singer track named `name` whose song has the tempo `bpm`, as the track's own stored bytes.
  juce::ValueTree SingerTrack(const juce::String& name, double bpm) {
    // Throws away whatever project is open, so the bytes hold this one track's song and nothing
    // else.
    controller_->ResetAudioState();
    // An ASSERT would not compile here, since it returns without a value and this method returns a
    // tree.
    EXPECT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
    // The voice is made once and shared by all tracks of a test, so two tracks differ in name and
    // tempo but not in voice.
    if (!voice_.isValid()) voice_ = VoiceRecord("a.voice");
    Sing(0, voice_);
    // Emptied first, so the new mark at position 0 is the only tempo in the song.
    controller_->GetTempoTrack().Clear(nullptr);
    controller_->GetTempoTrack().AddEvent(TempoTrack::CreateTempoMark(0, bpm), nullptr);
    juce::MemoryBlock bytes;
    // Taken after the tempo is set, because the bytes are a snapshot of the track at this moment.
    controller_->GetSingerProcessor(0)->getStateInformation(bytes);
    juce::ValueTree track(TAG_TRACK);
    // Type 0 is a singer track; the audio tracks in these tests have type 2.
    track.setProperty(ATTRIBUTE_TRACK_TYPE, 0, nullptr);
    track.setProperty(ATTRIBUTE_TRACK_NAME, name, nullptr);
    track.setProperty(ATTRIBUTE_PLUGIN_DATA, bytes, nullptr);
    return track;
  }

  static juce::ValueTree Project(std::initializer_list<juce::ValueTree> tracks, const juce::var& version = {}) {
    juce::ValueTree root(TAG_HOST_ROOT);
    // A void version leaves the attribute out, while an empty string is written as it is. The
    // version test needs both, since the two cases load differently.
    if (!version.isVoid()) root.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, version, nullptr);
    juce::ValueTree list(TAG_TRACKS);
    // A ValueTree can have only one parent, so each track is copied; this lets a test use the same
    // track in two projects.
    for (const juce::ValueTree& track : tracks) list.appendChild(track.createCopy(), nullptr);
    root.appendChild(list, nullptr);
    juce::ValueTree gui(TAG_GUI_STATUS);
    gui.setProperty(ATTRIBUTE_GRID_MODE, 0, nullptr);
    root.appendChild(gui, nullptr);
    return root;
  }

  // The open project before a load: one audio track and an undoable step.
  void OpenPrevious() {
    controller_->ResetAudioState();
    ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, -1, {}));
    // A load that succeeds must clear this step and a refused one must keep it, so the tests first
    // make sure it is there.
    ASSERT_TRUE(controller_->GetUndoManager().canUndo());
  }

  double Tempo() const {
    double bpm = 0.0;
    controller_->GetTempoTrack().GetTempo(0, bpm);
    return bpm;
  }

  // What the loader has reported so far.
  const std::optional<bool>& Load(const juce::ValueTree& tree) {
    // Cleared so that the answer to an earlier load cannot pass for this one's.
    loaded_.reset();
    loader_.Load(tree, project_path_, [this](bool loaded) { loaded_ = loaded; });
    // Returned by reference: the value is still empty if the loader is waiting, and loaded_ fills
    // in when the question is answered.
    return loaded_;
  }

  RecordingMessageBoxes boxes_;
  juce::ValueTree voice_;
  std::optional<bool> loaded_;
  juce::File folder_;
  juce::String project_path_;
  RecordingHost host_;
  // Declared after host_, which it is handed at construction and goes on using, so it is destroyed
  // before the host.
  ProjectStateLoader loader_{controller_, host_};
};

TEST_F(ProjectFileTest, WriterKeepsOrderTypesAndTheTransport) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Sing(0, VoiceRecord("a.voice"));
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1,
                                    WriteSoundFile(temp_, "Projects/song/in.wav", 48000, 4800)));
  // Placed one folder above the project and at an offset finer than a millisecond, for the path
  // and rounding checks below.
  ASSERT_TRUE(controller_->AddEvent(1, WriteSoundFile(temp_, "Projects/beside.wav", 48000, 4800), 1.2345));
  controller_->TransportLoop(true, juce::dontSendNotification);
  controller_->SetPlayPosition(2.5);
  {
    HostAudioPlayHead& head = controller_->GetPlayHead();
    // At 48000 samples a second the loop starts at 2.0 s and would end at 1.0 s. The tree must
    // hold 2.0 for both, the end raised to the start.
    head.loop_start_ = 96000;
    head.loop_end_ = 48000;  // an end before the start never reaches the file
  }

  juce::ValueTree view(TAG_GUI_STATUS);
  view.setProperty(ATTRIBUTE_SCALE_X, 3.0, nullptr);
  view.setProperty(ATTRIBUTE_SCALE_Y, 1.5, nullptr);
  view.setProperty(ATTRIBUTE_GRID_MODE, 0, nullptr);
  const juce::ValueTree tree = CreateProjectTree(controller_.get(), project_path_, view);
  EXPECT_EQ(tree.getType(), TAG_HOST_ROOT);
  EXPECT_EQ(tree[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString(), "1.12.2.1");
  ASSERT_EQ(tree.getNumChildren(), 3);
  EXPECT_EQ(tree.getChild(0).getType(), TAG_PLAY_CONTROL);
  EXPECT_EQ(tree.getChild(1).getType(), TAG_TRACKS);
  EXPECT_EQ(tree.getChild(2).getType(), TAG_GUI_STATUS);

  const juce::ValueTree play = tree.getChild(0);
  // The type is checked apart from the value, because an int 1 would also convert to true.
  EXPECT_TRUE(play[ATTRIBUTE_LOOP].isBool());
  EXPECT_TRUE(static_cast<bool>(play[ATTRIBUTE_LOOP]));
  EXPECT_TRUE(play[ATTRIBUTE_LOOP_START].isDouble());
  EXPECT_DOUBLE_EQ(play[ATTRIBUTE_LOOP_START], 2.0);
  EXPECT_DOUBLE_EQ(play[ATTRIBUTE_LOOP_END], 2.0);
  EXPECT_DOUBLE_EQ(play[ATTRIBUTE_PLAY_POSITION], 2.5);

  const juce::ValueTree singer = tree.getChild(1).getChild(0);
  const juce::ValueTree audio = tree.getChild(1).getChild(1);
  for (const juce::ValueTree& track : {singer, audio}) {
    EXPECT_TRUE(track[ATTRIBUTE_TRACK_TYPE].isInt());
    EXPECT_TRUE(track[ATTRIBUTE_TRACK_STATE].isInt());
    EXPECT_TRUE(track[ATTRIBUTE_TRACK_NAME].isString());
    EXPECT_TRUE(track[ATTRIBUTE_TRACK_VOLUME].isDouble());
    EXPECT_TRUE(track[ATTRIBUTE_TRACK_PAN].isDouble());
  }
  EXPECT_EQ(static_cast<int>(audio[ATTRIBUTE_TRACK_TYPE]), 2);
  ASSERT_TRUE(singer[ATTRIBUTE_PLUGIN_DATA].isBinaryData());
  // The binary block is unpacked again to show that it is a readable state with a song in it, not
  // just some bytes.
  const juce::ValueTree state = controller_->ExtractStateInformation(*singer[ATTRIBUTE_PLUGIN_DATA].getBinaryData());
  EXPECT_TRUE(state.getChildWithName(TAG_SONG).isValid());
  EXPECT_FALSE(audio.hasProperty(ATTRIBUTE_PLUGIN_DATA));

  ASSERT_EQ(audio.getNumChildren(), 2);
  // Paths are relative to the folder of project_path_, so a file beside that folder starts with
  // "../".
  EXPECT_EQ(audio.getChild(0)[ATTRIBUTE_AUDIO_PATH].toString(), "in.wav");
  EXPECT_EQ(audio.getChild(1)[ATTRIBUTE_AUDIO_PATH].toString(), "../beside.wav");
  const double offset = audio.getChild(1)[ATTRIBUTE_AUDIO_OFFSET];
  // A whole number of thousandths is required, but 1.234 and 1.235 are both close enough to
  // 1.2345, so the test does not fix the direction of rounding.
  EXPECT_DOUBLE_EQ(offset * 1000.0, std::round(offset * 1000.0)) << offset;
  EXPECT_NEAR(offset, 1.2345, 0.001);

  const juce::ValueTree gui = tree.getChild(2);
  EXPECT_DOUBLE_EQ(gui[ATTRIBUTE_SCALE_X], 3.0);
  EXPECT_DOUBLE_EQ(gui[ATTRIBUTE_SCALE_Y], 1.5);
  EXPECT_TRUE(gui[ATTRIBUTE_GRID_MODE].isInt());

  juce::MemoryOutputStream out;
  tree.writeToStream(out);
  // The false means the stream reads out's memory without copying it, so `out` must stay alive and
  // unchanged while `in` is used.
  juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
  const juce::ValueTree read = juce::ValueTree::readFromStream(in);
  EXPECT_TRUE(read.isEquivalentTo(tree));
  EXPECT_TRUE(read.getChild(0)[ATTRIBUTE_LOOP].isBool()) << "value types survive the file";
  EXPECT_TRUE(read.getChild(1).getChild(0)[ATTRIBUTE_PLUGIN_DATA].isBinaryData());
}

// Notes when a track's voice file check is through: the track sings only from then on.
class VoiceCheckWatch : public DWSingerWrapper::VoiceListener {
 public:
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  void VoiceHashCheckCompleted(bool) override { done = true; }
  bool done = false;
};

// A singer track leaves a breadcrumb as it writes its state: device blocks played from there on a thread of
// their own come while the project is being saved.
TEST_F(ProjectFileTest, DeviceBlocksSingOnWhileTheProjectIsSaved) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::SINGER, true, -1, {}));
  Prepare(48000.0);
  VoiceCheckWatch check;
  Singer& singer = *controller_->GetSingerProcessor(0)->GetSinger();
  // Added before the voice is set, so the end of the check cannot be missed.
  singer.voice_listeners_.add(&check);
  Sing(0, VoiceRecord("a.voice"));
  DispatchMessagesUntil([&] { return check.done; });
  // The list holds a pointer to a local object, so it is taken out before `check` goes out of
  // scope.
  singer.voice_listeners_.remove(&check);
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1,
                                    WriteSoundFile(temp_, "Projects/song/in.wav", 48000, 4800)));
  DispatchPendingMessages();
  controller_->SetPlayPosition(2.0);
  controller_->TransportPlay(true, juce::dontSendNotification);
  Block();
  controller_->GetSingerProcessor(0)->DeliverPublishedCommands();
  DispatchPendingMessages();

  HostAudioPlayHead& head = controller_->GetPlayHead();
  std::atomic<bool> played{false};
  std::vector<std::vector<float>> blocks;
  std::int64_t before = 0;
  std::int64_t after = 0;
  const auto playDuringTheStateWrite = [&](const juce::String& message) {
    // Other breadcrumbs return at the first test and leave `played` alone. The exchange lets only
    // the first state write play blocks, so the count of three holds even if the message comes
    // again.
    if (message != "getStateInformation" || played.exchange(true)) return;
    // The position is read before the device thread starts and again after it has joined, so these
    // reads never run beside a block.
    before = head.position_;
    // A thread of its own stands for the audio device. If the save held a lock that Block has to
    // wait for, the join would never return; on the saving thread itself, a re-entrant lock would
    // let the block through and hide that.
    std::thread device([&] {
      for (int i = 0; i < 3; ++i) blocks.push_back(Block());
    });
    device.join();
    after = head.position_;
  };
  // The hooked reporter is put in place after the tracks and transport are ready, so nothing left
  // during the setup sets off the blocks.
  reporter_ = std::make_unique<SentryWrapper>(
      std::make_unique<HookedCrashReportBackend>(std::make_shared<CrashReportCallLog>(), playDuringTheStateWrite),
      nullptr);
  reporter_->Start({}, "Arvelle@1.12.2.1", {}, juce::File(temp_.Path().string()), {"ja-JP", "Test CPU", 1});
  // The save must not begin until the reporter is running, or the breadcrumb might not reach the
  // hook.
  reporter_->WaitForStartUp();

  const juce::ValueTree tree = CreateProjectTree(controller_.get(), project_path_, juce::ValueTree());
  // If the hook never ran, the positions and blocks below would say nothing about saving.
  ASSERT_TRUE(played);
  EXPECT_TRUE(tree.getChildWithName(TAG_TRACKS).getChild(0)[ATTRIBUTE_PLUGIN_DATA].isBinaryData());
  EXPECT_EQ(tree.getChildWithName(TAG_TRACKS).getChild(1).getNumChildren(), 1);
  // Three blocks of 512 samples each move the position by 1536.
  EXPECT_EQ(after, before + 3 * 512) << "the position moves on by each block";
  ASSERT_EQ(blocks.size(), 3u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::any_of(blocks[i].begin(), blocks[i].end(), [](float value) { return value != 0.0f; }))
        << "the block sings";
    if (i > 0) {
      // A stalled position could still give sound by playing the same samples again, so
      // neighbouring blocks must differ.
      EXPECT_NE(blocks[i], blocks[i - 1]) << "no block repeats the one before";
    }
  }
}

TEST_F(ProjectFileTest, WithoutAViewOrAFileTheTreeStaysPlain) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, WriteSoundFile(temp_, "x.wav", 48000, 480)));
  // With an empty project path there is no folder to measure from, and the invalid view still
  // yields a GuiStatus child without properties.
  const juce::ValueTree tree = CreateProjectTree(controller_.get(), {}, juce::ValueTree());
  EXPECT_EQ(tree.getChildWithName(TAG_GUI_STATUS).getNumProperties(), 0);
  EXPECT_EQ(tree.getChildWithName(TAG_TRACKS).getChild(0).getChild(0)[ATTRIBUTE_AUDIO_PATH].toString(),
            juce::String(temp_.File("x.wav"))) << "a new project keeps absolute paths";

  // Without a controller there is neither transport nor track list to write, so the view's child
  // is the only one.
  const juce::ValueTree bare = CreateProjectTree(nullptr, project_path_, juce::ValueTree());
  ASSERT_EQ(bare.getNumChildren(), 1);
  EXPECT_EQ(bare.getChild(0).getType(), TAG_GUI_STATUS);
}

TEST_F(ProjectFileTest, AudioInsideTheProjectFolderIsFoundAfterTheFolderMoves) {
  ASSERT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1,
                                    WriteSoundFile(temp_, "Projects/song/in.wav", 48000, 4800)));
  const juce::ValueTree tree = CreateProjectTree(controller_.get(), project_path_, juce::ValueTree());
  const juce::File moved = juce::File(temp_.Path().string()).getChildFile("Elsewhere/song2");
  // Only the parent is made: the folder itself must not exist yet, because the move creates it
  // under its new name.
  ASSERT_TRUE(moved.getParentDirectory().createDirectory());
  ASSERT_TRUE(folder_.moveFileTo(moved));

  // The tree still says "in.wav"; giving the loader the new project path is what leads it to the
  // moved file.
  project_path_ = moved.getChildFile("song.dwsln").getFullPathName();
  EXPECT_EQ(Load(tree), std::optional<bool>(true));
  ITrackControl::EventInfo info;
  ASSERT_TRUE(controller_->GetEventInfo(0, 0, info));
  EXPECT_EQ(info.path, moved.getChildFile("in.wav").getFullPathName());
  EXPECT_TRUE(juce::File(info.path).existsAsFile());
}

TEST_F(ProjectFileTest, OnlyAFileOfANewerVersionIsWarnedAboutAndLoadingGoesOnAfterOK) {
  struct Case {
    const char* name;
    juce::var version;
    bool warned;
  };
  const Case cases[] = {
      {"no version", {}, false},
      {"shorter equal version", "1.12.2", false},
      {"older", "1.9", false},
      {"newer", "1.13", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so the loader's reference to the host stays good while the records of the
    // case before are dropped.
    host_ = RecordingHost();
    const juce::ValueTree tree = Project({SingerTrack("One", 100.0)}, c.version);
    OpenPrevious();
    Load(tree);
    ASSERT_EQ(host_.warnings.size(), c.warned ? 1 : 0);
    if (c.warned) {
      EXPECT_FALSE(loaded_.has_value()) << "waits for the box";
      // The audio track of the previous project is still the only one: nothing is replaced until
      // the warning is closed.
      EXPECT_EQ(controller_->GetNumTracks(), 1);
      EXPECT_TRUE(host_.warnings[0].startsWith("This file was created with a newer version of Arvelle (" +
                                               c.version.toString() + ")"));
      // Closing the box finishes the load before the call returns, so the results can be checked
      // right away.
      host_.close_warning();
    }
    EXPECT_EQ(loaded_, std::optional<bool>(true));
    EXPECT_EQ(Names(), (std::vector<juce::String>{"One"}));
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
    EXPECT_EQ(host_.titles, 1);
  }
}

TEST_F(ProjectFileTest, AgreeingMarksLoadWithoutAskingAndTheArrangementGetsItsState) {
  const juce::ValueTree one = SingerTrack("One", 100.0);
  const juce::ValueTree two = SingerTrack("Two", 100.0);
  // One track has nothing to disagree with, and two tracks at 100 agree, so neither tree leads to
  // a question.
  for (const juce::ValueTree& tree : {Project({one}), Project({one, two})}) {
    SCOPED_TRACE(tree.getChildWithName(TAG_TRACKS).getNumChildren());
    OpenPrevious();
    EXPECT_EQ(Load(tree), std::optional<bool>(true));
    EXPECT_TRUE(host_.offered.empty());
    EXPECT_EQ(controller_->GetNumTracks(), tree.getChildWithName(TAG_TRACKS).getNumChildren());
    EXPECT_DOUBLE_EQ(Tempo(), 100.0);
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
    EXPECT_TRUE(host_.arrangement.isEquivalentTo(tree.getChildWithName(TAG_GUI_STATUS)));
  }
}

TEST_F(ProjectFileTest, DifferentMarksAskWhichTrackGivesThem) {
  const juce::ValueTree tree = Project({SingerTrack("One", 100.0), SingerTrack("Two", 150.0)});
  juce::ValueTree audio(TAG_TRACK);
  audio.setProperty(ATTRIBUTE_TRACK_TYPE, 2, nullptr);
  // The handle shares its data with `tree`, so this changes the const tree too. With the audio
  // track in front, a loader that took row - 1 for a child index would hit the audio track for the
  // first row.
  tree.getChildWithName(TAG_TRACKS).addChild(audio, 0, nullptr);  // the candidates are child 1 and 2

  OpenPrevious();
  Load(tree);
  ASSERT_EQ(host_.offered, (std::vector<juce::String>{"One", "Two"}));
  ASSERT_EQ(host_.offered_scores.size(), 2u);
  double bpm = 0.0;
  // The scores come in the order of the names, so index 1 belongs to "Two" and its tempo of 150.
  host_.offered_scores[1]->tempo_track_->GetTempo(0, bpm);
  EXPECT_DOUBLE_EQ(bpm, 150.0);
  EXPECT_FALSE(loaded_.has_value());

  struct Case {
    const char* name;
    int row;
    double tempo;
  };
  // Rows count from 1 through the offered tracks, and 0 is the cancel answer. Row 7 matches no
  // track and falls back to the first, with a tempo of 100.
  const Case cases[] = {{"second row", 2, 150.0}, {"first row", 1, 100.0}, {"row out of range", 7, 100.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous load may have replaced the project, so each case opens it again and gets a new
    // question from a new load.
    OpenPrevious();
    Load(tree);
    host_.choose(c.row);
    EXPECT_EQ(loaded_, std::optional<bool>(true));
    EXPECT_EQ(controller_->GetNumTracks(), 3);
    EXPECT_DOUBLE_EQ(Tempo(), c.tempo);
    EXPECT_FALSE(controller_->GetUndoManager().canUndo());
  }
}

TEST_F(ProjectFileTest, CancelOrAForeignRootLeavesTheOpenProjectWhole) {
  const juce::ValueTree tree = Project({SingerTrack("One", 100.0), SingerTrack("Two", 150.0)});
  OpenPrevious();
  Load(tree);
  host_.choose(0);
  // A cancelled load still reports, with false, so the caller is not left waiting.
  EXPECT_EQ(loaded_, std::optional<bool>(false));

  // The track list inside is a good one, so the root's type alone must cause the refusal, and
  // before any question is asked.
  juce::ValueTree foreign("Project");
  foreign.appendChild(tree.getChildWithName(TAG_TRACKS).createCopy(), nullptr);
  EXPECT_EQ(Load(foreign), std::optional<bool>(false));

  // Checked once for both refusals: the one audio track, its undo step and the title must be
  // untouched.
  EXPECT_EQ(controller_->GetNumTracks(), 1);
  EXPECT_TRUE(controller_->GetUndoManager().canUndo());
  EXPECT_EQ(host_.titles, 0);
  EXPECT_FALSE(host_.arrangement.isValid());
}

TEST_F(ProjectFileTest, AnswerAfterTheLoaderIsGoneDoesNothing) {
  const juce::ValueTree tree = Project({SingerTrack("One", 100.0), SingerTrack("Two", 150.0)});
  OpenPrevious();
  // Declared outside the block, because the lambda refers to it and could be called after the
  // loader is gone.
  bool told = false;
  {
    // Destroyed at the end of the block with its question still open, while host_ goes on holding
    // the callback.
    ProjectStateLoader shortLived(controller_, host_);
    shortLived.Load(tree, project_path_, [&told](bool) { told = true; });
  }
  // Row 2 would be a good answer, so the silence below can only come from the callback noticing
  // that its loader no longer exists.
  host_.choose(2);
  EXPECT_FALSE(told);
  EXPECT_EQ(controller_->GetNumTracks(), 1);
}

}  // namespace
}  // namespace dwtest
