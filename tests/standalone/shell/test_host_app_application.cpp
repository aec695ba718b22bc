// The application object off the desktop: start-up with and without a project path, key mappings, quitting and
// shutdown.
#include <gtest/gtest.h>

#include <memory>

#include "standalone/shell/host_app_application.h"
#include "standalone/shell/project_file.h"
#include "tests/support/dw_recording_message_boxes.h"
#include "tests/standalone/shell/shell_test_rig.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// Gives each test a newly built application that has not been initialised, so a test can first put
// a key map or a project in place. Quit requests are counted and do not end the test process.
class HostAppApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and shell files are put in order before the application exists, so that nothing an
    // earlier test left behind affects its start-up.
    dwtest::WriteQuietSettings();
    dwtest::RemoveShellFiles();
    application_ = std::make_unique<HostAppApplication>(
        HostAppApplication::Environment{false, [this] { ++quits_; }, juce::File()});
  }
  void TearDown() override {
    // Also runs after tests that have already shut down or never initialised, so shutdown has to
    // accept both a repeated call and one without a start.
    application_->shutdown();
    application_.reset();
    dwtest::DispatchPendingMessages();
    // JUCE keeps the current translations for the whole process, so they are dropped here or they
    // would carry over into later tests.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    dwtest::RemoveSettings();
  }

  // Usable only between initialise and shutdown, since the main component is null outside that
  // span.
  int Tracks() const { return application_->GetMainComponent()->GetAudioController().GetNumTracks(); }

  // A project file "song.dwsln" holding one audio track (a singer track's voice would be replaced, with a box).
  juce::File WriteSong() {
    // The source has its own command manager and main component, separate from the application
    // under test. Both are gone on return, so the file is what carries the project over.
    juce::ApplicationCommandManager commands;
    MainComponent source(commands, true, false);
    // One audio track: a singer track without an installed voice would stop the load with a box.
    EXPECT_TRUE(source.GetAudioController().DeleteTrack(0));
    const juce::File song(folder_.File("song.dwsln"));
    EXPECT_TRUE(WriteProjectFile(source.CreateProjectInformation(), song));
    return song;
  }

  // Starts with the initial tracks and one change to save, questions going to boxes_.
  MainComponent& StartWithUnsavedChange() {
    // The main component exists only after initialise, so the boxes are set afterwards. Two
    // initial tracks and the added one make three. The returned reference is valid until shutdown.
    application_->initialise("");
    MainComponent& main = *application_->GetMainComponent();
    main.SetMessageBoxes(boxes_);
    main.GetAudioController().AddTrack(ITrackControl::AUDIO, -1, {});
    EXPECT_EQ(Tracks(), 3);
    return main;
  }

  // Declared before application_ and so destroyed after it: the main component works with these
  // boxes until its end.
  dwtest::RecordingMessageBoxes boxes_;

  std::unique_ptr<HostAppApplication> application_;
  int quits_ = 0;
  dwtest::TempDir folder_;
};

TEST(ExtractFilePathTest, TakesTheFirstTokenWithoutItsQuotes) {
  struct Case {
    const char* name;
    const char* command_line;
    const char* path;
  };
  // Quotes are removed only as a pair around the token. Without them the path ends at the first
  // space, so /a b/s.dwsln gives /a. An unclosed quote takes the rest of the line and stays in the
  // result, while a lone quote gives an empty path.
  const Case cases[] = {
      {"quoted with a space", "\"/a b/s.dwsln\"", "/a b/s.dwsln"},
      {"unquoted with a space", "/a b/s.dwsln", "/a"},
      {"two files", "/x.dwsln /y.dwsln", "/x.dwsln"},
      {"one quote", "\"", ""},
      {"unclosed quote", "\"/a b", "\"/a b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostAppApplication::ExtractFilePath(c.command_line), c.path);
  }
}

TEST_F(HostAppApplicationTest, NamesItselfAndLeavesOtherUsersStartsToTheirOwnLock) {
  EXPECT_EQ(application_->getApplicationName(), "Arvelle");
  EXPECT_EQ(application_->getApplicationVersion(), "1.12.2.1");
  // JUCE's lock is machine-wide: the one instance per user is the instance lock's.
  EXPECT_TRUE(application_->moreThanOneInstanceAllowed());
}

TEST_F(HostAppApplicationTest, StartsWithInitialTracksUnlessTheNamedPathIsMissingOrAFolder) {
  const juce::File existing(folder_.Write("notes.txt", "not a project"));
  struct Case {
    const char* name;
    juce::String command_line;
    int tracks;
  };
  // A path that names no file starts the program without tracks, while the text file, though no
  // project, still gets the two initial ones. No messages are dispatched before the count, so it
  // shows what initialise itself set up.
  const Case cases[] = {
      {"no path", "", 2},
      {"an existing file", existing.getFullPathName().quoted(), 2},
      {"a missing file", existing.getSiblingFile("missing.dwsln").getFullPathName().quoted(), 0},
      {"a folder", existing.getParentDirectory().getFullPathName().quoted(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One application object goes through four starts, so each shutdown must leave it ready for
    // the next initialise.
    application_->initialise(c.command_line);
    ASSERT_NE(application_->GetMainWindow(), nullptr);
    ASSERT_NE(application_->GetMainComponent(), nullptr);
    EXPECT_EQ(Tracks(), c.tracks);
    EXPECT_EQ(application_->GetMainWindow()->getName(), "(New Project) - Arvelle");
    EXPECT_FALSE(application_->GetMainWindow()->isOnDesktop());
    EXPECT_TRUE(application_->GetMainWindow()->isVisible());
    EXPECT_EQ(application_->GetMainWindow()->getContentComponent()->getWidth(), 960);
    application_->shutdown();
    EXPECT_EQ(application_->GetMainWindow(), nullptr);
    EXPECT_EQ(application_->GetMainComponent(), nullptr);
  }
}

TEST_F(HostAppApplicationTest, RestoresTheSavedKeyMappingsAndClearsCommandsAtShutdown) {
  constexpr juce::CommandID PLAY = 8197;
  // Key mapping files hold command ids in hexadecimal, so 8197 is written as 2005. With
  // basedOnDefaults set, JUCE loads the default keys first and then applies the listed mapping.
  const juce::String keyMap = "<KEYMAPPINGS basedOnDefaults=\"1\"><MAPPING commandId=\"" + juce::String::toHexString(PLAY) +
                              "\" description=\"Play\" key=\"ctrl + K\"/></KEYMAPPINGS>";
  ASSERT_TRUE(DEFAULT_HOST_USER_DIR().createDirectory());
  // Has to be written before initialise, which reads the mappings during start-up.
  ASSERT_TRUE(DEFAULT_HOST_USER_DIR().getChildFile("standalone_keymap.xml").replaceWithText(keyMap));
  application_->initialise("");
  // The command manager belongs to the application and not to the main component, so this
  // reference can still be used after shutdown.
  juce::ApplicationCommandManager& commands = application_->GetCommandManager();
  EXPECT_TRUE(commands.getKeyMappings()->containsMapping(PLAY, juce::KeyPress::createFromDescription("ctrl + K")));
  EXPECT_NE(commands.getCommandForID(PLAY), nullptr);
  application_->shutdown();
  EXPECT_EQ(commands.getCommandForID(PLAY), nullptr);
  EXPECT_EQ(commands.getKeyMappings()->getKeyPressesAssignedToCommand(PLAY).size(), 0);
}

TEST_F(HostAppApplicationTest, IgnoresAKeyMapFileThatDoesNotParse) {
  ASSERT_TRUE(DEFAULT_HOST_USER_DIR().createDirectory());
  // An unclosed tag gives no XML document at all. Start-up has to go on without it and still build
  // the main component.
  ASSERT_TRUE(DEFAULT_HOST_USER_DIR().getChildFile("standalone_keymap.xml").replaceWithText("<KEYMAPPINGS"));
  application_->initialise("");
  EXPECT_NE(application_->GetMainComponent(), nullptr);
}

TEST_F(HostAppApplicationTest, OpensANamedProjectInPlaceOfTheInitialTracks) {
  const juce::File song = WriteSong();
  application_->initialise(song.getFullPathName().quoted());
  // The opening of the project is finished by posted messages, so the track count and the path are
  // checked after these have run.
  dwtest::DispatchPendingMessages();
  // One track, the song's own: the two initial tracks were not kept beside it.
  EXPECT_EQ(Tracks(), 1);
  EXPECT_EQ(application_->GetMainComponent()->GetProjectPath(), song.getFullPathName());
  EXPECT_EQ(application_->GetMainWindow()->getName(), "song - Arvelle");
}

TEST_F(HostAppApplicationTest, QuitsWhenAskedWithNothingToSave) {
  application_->initialise("");
  // The initial tracks of a new project do not count as a change, so the quit goes through without
  // a question.
  application_->systemRequestedQuit();
  EXPECT_EQ(quits_, 1);
}

TEST_F(HostAppApplicationTest, AsksBeforeQuittingWithChangesAndStaysOnCancel) {
  StartWithUnsavedChange();
  application_->systemRequestedQuit();
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].text, "Save the current project?");
  // The recorded question is answered by hand, as a user's click would do later. Until then the
  // quit stays pending, and Cancel drops it for good.
  boxes_.questions[0].answered(MessageBoxes::kCancel);
  EXPECT_EQ(quits_, 0);
  // A cancelled quit leaves no state behind: the next request asks again, and No quits without
  // saving.
  application_->systemRequestedQuit();
  ASSERT_EQ(boxes_.questions.size(), 2u);
  boxes_.questions[1].answered(MessageBoxes::kNo);
  EXPECT_EQ(quits_, 1);
}

TEST_F(HostAppApplicationTest, ASecondStartsProjectWaitsForTheOpenProjectsChanges) {
  // Written before the application starts, because WriteSong builds a second main component of its
  // own for a while.
  const juce::File song = WriteSong();
  StartWithUnsavedChange();
  application_->anotherInstanceStarted(song.getFullPathName().quoted());
  ASSERT_EQ(boxes_.questions.size(), 1u);
  boxes_.questions[0].answered(MessageBoxes::kCancel);
  dwtest::DispatchPendingMessages();
  // Cancel refuses the hand-over: the three tracks stay and the project still has no path.
  // Dispatching first makes sure that no load was merely waiting in the queue.
  EXPECT_EQ(Tracks(), 3);
  EXPECT_EQ(application_->GetMainComponent()->GetProjectPath(), "");

  application_->anotherInstanceStarted(song.getFullPathName().quoted());
  ASSERT_EQ(boxes_.questions.size(), 2u);
  // No gives up the unsaved changes, and the handed-over song then opens in their place.
  boxes_.questions[1].answered(MessageBoxes::kNo);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(application_->GetMainComponent()->GetProjectPath(), song.getFullPathName());
}

TEST_F(HostAppApplicationTest, AFailedSaveKeepsTheProgramAndTheOpenProject) {
  const juce::File song = WriteSong();
  struct Case {
    const char* name;
    bool quit;      // else a second start hands over `song`
    bool written;   // else the chosen file's folder is gone
  };
  // Crosses both reasons for leaving the project with both outcomes of the save. The quit or the
  // hand-over may go on only after a successful write.
  const Case cases[] = {
      {"quit, saved", true, true},
      {"quit, not saved", true, false},
      {"hand-over, saved", false, true},
      {"hand-over, not saved", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder and the counter belong to the fixture and last through the loop, so they are
    // cleared for the index and size checks of each case.
    boxes_.questions.clear();
    boxes_.save_requests.clear();
    boxes_.shown.clear();
    quits_ = 0;
    MainComponent& main = StartWithUnsavedChange();
    if (c.quit) {
      application_->systemRequestedQuit();
    } else {
      application_->anotherInstanceStarted(song.getFullPathName().quoted());
    }
    ASSERT_EQ(boxes_.questions.size(), 1u);
    boxes_.questions[0].answered(MessageBoxes::kYes);
    ASSERT_EQ(boxes_.save_requests.size(), 1u);
    // The folder "gone" is never created, so writing into it fails. This stands for a target that
    // disappears between the choice and the save.
    const juce::File chosen(folder_.File(c.written ? "mine.dwsln" : "gone/mine.dwsln"));
    boxes_.save_requests[0].chosen(chosen);
    dwtest::DispatchPendingMessages();

    EXPECT_EQ(quits_, c.quit && c.written ? 1 : 0);
    // Only a saved hand-over ends with the song's path. Otherwise the chosen file is the project
    // path, even when it could not be written.
    EXPECT_EQ(main.GetProjectPath(), !c.quit && c.written ? song.getFullPathName() : chosen.getFullPathName());
    // One track means that the song was loaded, three that the changed project is still open.
    EXPECT_EQ(Tracks(), !c.quit && c.written ? 1 : 3);
    if (c.written) {
      EXPECT_TRUE(ReadProjectFile(chosen).isValid());
      EXPECT_TRUE(boxes_.shown.isEmpty());
    } else {
      // Asserted before the text is read, so a missing box ends the test here.
      ASSERT_EQ(boxes_.shown.size(), 1);
      EXPECT_TRUE(boxes_.shown[0].startsWith("Arvelle|The project was not saved.\nCould not write " +
                                             chosen.getFullPathName()))
          << boxes_.shown[0];
    }
    // Needed before the next case calls initialise again. `main` refers to nothing valid from here
    // on.
    application_->shutdown();
    // Two cases choose mine.dwsln. Deleting it makes the later one prove its own save and not find
    // the earlier file.
    chosen.deleteFile();
  }
}

}  // namespace
