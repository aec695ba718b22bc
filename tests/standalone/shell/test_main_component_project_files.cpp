// The main component's project file: asking before discarding, new, open, save and save as.
#include <gtest/gtest.h>

#include <functional>

#include "app/services/config.h"
#include "app/document/singer_editor_tags.h"
#include "app/editor/editor_view_state.h"
#include "standalone/arrangement/editor_panel.h"
#include "standalone/arrangement/singer_editor.h"
#include "standalone/arrangement/singer_panel_controller.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/project_file.h"
#include "tests/standalone/shell/main_component_rig.h"
#include "tests/support/dw_file_size_limit.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// The undo history stamps its transactions with the wall clock, so the save stamp here reads the wall clock too.
class ProjectFilesTest : public dwtest::MainComponentTest {
 protected:
  // The clock is replaced after the base SetUp, when main_ is there to take it.
  void SetUp() override {
    MainComponentTest::SetUp();
    main_->SetClock([] { return juce::Time::currentTimeMillis(); });
  }
  // An edit, then the wall clock moved on past its stamp, as it always has before a user saves.
  void Edit(double to = -6.0) {
    // The time is read after the edit, so it is no earlier than the edit's own stamp, and the loop
    // ends at the next millisecond. If it reads 1000, the loop leaves at 1001 or later, and a save
    // that follows carries a stamp above the edit's. Without the wait both could fall into the
    // same millisecond.
    EditVolume(to);
    const std::int64_t stamped = juce::Time::currentTimeMillis();
    while (juce::Time::currentTimeMillis() <= stamped) {
    }
  }
  juce::File Folder() const { return juce::File(dir_.Path().string()); }

  // Runs ConfirmToExecute; the answer when it came at once, else -1 with the question left recorded.
  int Confirm() {
    int result = -1;
    // The callback refers to the local result, which is gone once this function returns. A
    // question left open by Confirm() must therefore stay unanswered; a test that wants to answer
    // one calls ConfirmToExecute with a variable of its own.
    main_->ConfirmToExecute([&result](bool proceed) { result = proceed ? 1 : 0; });
    return result;
  }
  // Save As, answering the chooser with `chosen`.
  void SaveAs(const juce::File& chosen) {
    // Counts from the requests already recorded, so the helper works without clearing them. A
    // failed ASSERT leaves only this helper and not the calling test.
    const size_t before = boxes_.save_requests.size();
    main_->SaveProjectFile(true);
    ASSERT_EQ(boxes_.save_requests.size(), before + 1);
    boxes_.save_requests.back().chosen(chosen);
  }
  juce::String ProjectPath() const { return main_->GetProjectPath(); }

  dwtest::TempDir dir_;
};

TEST_F(ProjectFilesTest, AsksOnlyWhenTheHistoryLeftTheSavedState) {
  // A new project without edits goes ahead at once, even though it has no file yet.
  EXPECT_EQ(Confirm(), 1);
  EXPECT_TRUE(boxes_.questions.empty());

  Edit();
  EXPECT_EQ(Confirm(), -1);
  ASSERT_EQ(boxes_.questions.size(), 1u);
  EXPECT_EQ(boxes_.questions[0].title, "Arvelle");
  EXPECT_EQ(boxes_.questions[0].text, "Save the current project?");

  // Undoing the one edit leads back to the starting state, so there is nothing to ask about. The
  // redo brings the edit back for the save that follows.
  Controller().GetUndoManager().undo();
  EXPECT_EQ(Confirm(), 1);
  Controller().GetUndoManager().redo();

  SaveAs(Folder().getChildFile("song"));
  EXPECT_EQ(Confirm(), 1);
  // The file now holds the edit, so the roles are reversed: undoing it departs from the saved
  // state and asks, and redoing it returns there and does not.
  Controller().GetUndoManager().undo();
  EXPECT_EQ(Confirm(), -1);
  Controller().GetUndoManager().redo();
  EXPECT_EQ(Confirm(), 1);
}

TEST_F(ProjectFilesTest, AnswersDecideWhetherToProceed) {
  struct Case {
    const char* name;
    int answer;
    int proceeds;
    bool saves;
  };
  const Case cases[] = {
      {"Yes", MessageBoxes::kYes, 1, true},
      {"No", MessageBoxes::kNo, 1, false},
      {"Cancel", MessageBoxes::kCancel, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the records lets each round find its own question and request at index 0.
    boxes_.questions.clear();
    boxes_.save_requests.clear();
    // The level depends on the answer, so each round changes the volume to a new value and leaves
    // the saved state again.
    Edit(-1.0 - c.answer);
    int result = -1;
    // Calls ConfirmToExecute directly because the question is answered below, while result is
    // still in scope.
    main_->ConfirmToExecute([&result](bool proceed) { result = proceed ? 1 : 0; });
    ASSERT_EQ(boxes_.questions.size(), 1u);
    boxes_.questions[0].answered(c.answer);
    // Yes asks where to save a project that has no file.
    ASSERT_EQ(boxes_.save_requests.size(), c.saves ? 1u : 0u);
    // The result is checked after this answer, because Yes has to finish the save before it can
    // proceed. The project then has a file, which the No and Cancel rounds leave alone.
    if (c.saves) boxes_.save_requests[0].chosen(Folder().getChildFile(c.name));
    EXPECT_EQ(result, c.proceeds);
  }
}

TEST_F(ProjectFilesTest, NewAndOpenGoOnOnlyOnceTheProjectIsOnDisk) {
  constexpr juce::CommandID NEW_PROJECT = 8195;
  constexpr juce::CommandID OPEN = 8196;
  // What becomes of the save that Yes starts: it succeeds, it breaks off at a size limit, its
  // folder has been deleted, or the project has no file and the chooser is closed without a
  // choice.
  enum class Save { kWritten, kFullDisk, kFolderGone, kChooserCancelled };
  struct Case {
    const char* name;
    juce::CommandID command;
    Save save;
    const char* reason;  // in the warning; none when nothing is shown
  };
  // The commands alternate: the same command again within 10 ms would be taken for a repeat.
  const Case cases[] = {
      {"new, written", NEW_PROJECT, Save::kWritten, nullptr},
      {"open, written", OPEN, Save::kWritten, nullptr},
      {"new, full disk", NEW_PROJECT, Save::kFullDisk, "the disk took only"},
      {"open, full disk", OPEN, Save::kFullDisk, "the disk took only"},
      {"new, folder gone", NEW_PROJECT, Save::kFolderGone, "does not exist"},
      {"open, folder gone", OPEN, Save::kFolderGone, "does not exist"},
      {"new, chooser cancelled", NEW_PROJECT, Save::kChooserCancelled, nullptr},
      {"open, chooser cancelled", OPEN, Save::kChooserCancelled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from a project without a file or history, and with empty records, so the
    // counts below need no offsets from earlier rounds.
    main_->ResetProject();
    boxes_.questions.clear();
    boxes_.save_requests.clear();
    boxes_.file_requests.clear();
    boxes_.shown.clear();
    const juce::File folder = Folder().getChildFile(c.name);
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const juce::File file = folder.getChildFile("song.dwsln");
    // The bytes of the first save. They set the size limit for the full disk and are compared with
    // the file after the failure.
    juce::MemoryBlock before;
    // The cancelled round skips this first save, so its project has no path and Yes must open a
    // chooser.
    if (c.save != Save::kChooserCancelled) {
      SaveAs(file);
      ASSERT_TRUE(file.loadFileAsData(before));
    }
    if (c.save == Save::kFolderGone) {
      // The project keeps its path while the folder behind it is gone.
      ASSERT_TRUE(folder.deleteRecursively());
    }
    // Without an edit the command would go on at once and there would be no question to answer.
    Edit();

    // This is 1 after the first save above and 0 in the cancelled round.
    const size_t asked = boxes_.save_requests.size();
    Invoke(c.command);
    ASSERT_EQ(boxes_.questions.size(), 1u);
    {
      // Half the size of the first save makes the new write break off partway: a file of 4000
      // bytes gives a limit of 2000. The other rounds run without a limit. The block ends right
      // after the answer, so the limit is lifted before the checks read files again.
      const dwtest::FileSizeLimit limit(c.save == Save::kFullDisk ? before.getSize() / 2 : RLIM_INFINITY);
      // Skipping returns from the whole test, so the remaining rounds are not run either.
      if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
      boxes_.questions[0].answered(MessageBoxes::kYes);
    }
    // A project whose file is gone, or that never had one, is saved where the user chooses.
    if (c.save == Save::kChooserCancelled || c.save == Save::kFolderGone) {
      ASSERT_EQ(boxes_.save_requests.size(), asked + 1);
      // The deleted folder's file is chosen again, so this save fails for want of the folder. An
      // empty File stands for a chooser closed without a choice.
      boxes_.save_requests.back().chosen(c.save == Save::kFolderGone ? file : juce::File());
    }

    const bool goesOn = c.save == Save::kWritten;
    // Open puts up its own chooser after a written save; after a failed or cancelled one it must
    // not get that far.
    EXPECT_EQ(boxes_.file_requests.size(), c.command == OPEN && goesOn ? 1u : 0u);
    // The path is empty in two situations: New has gone on and dropped it, or the project never
    // had one. After a failed save the old path stays, and Open keeps it too while its chooser is
    // unanswered.
    EXPECT_EQ(ProjectPath().isEmpty(), (c.command == NEW_PROJECT && goesOn) || c.save == Save::kChooserCancelled);
    // Starting a new project clears the history. In the other rounds the edit can still be undone,
    // so nothing of the user's work is lost.
    EXPECT_EQ(Controller().GetUndoManager().canUndo(), !(c.command == NEW_PROJECT && goesOn));
    if (c.reason == nullptr) {
      EXPECT_TRUE(boxes_.shown.isEmpty());
    } else {
      // Recorded boxes read as the title, a bar and the text.
      ASSERT_EQ(boxes_.shown.size(), 1);
      EXPECT_TRUE(boxes_.shown[0].startsWith("Arvelle|The project was not saved.\nCould not write " + file.getFullPathName() + ": "))
          << boxes_.shown[0];
      EXPECT_TRUE(boxes_.shown[0].contains(c.reason)) << boxes_.shown[0];
      EXPECT_FALSE(main_->IsUnchangedSinceSaved());
    }
    if (c.save == Save::kFullDisk) {
      juce::MemoryBlock after;
      ASSERT_TRUE(file.loadFileAsData(after));
      // The earlier file survives byte for byte, although the write that was to replace it failed
      // midway.
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(ProjectFilesTest, SaveAsTakesTheProjectExtensionAndWritesTheTree) {
  // The extension is added unless the name already ends in exactly ".dwsln". The comparison heeds
  // case, so "song.DWSLN" becomes "song.DWSLN.dwsln".
  const std::pair<const char*, const char*> cases[] = {
      {"song", "song.dwsln"}, {"song.txt", "song.txt.dwsln"}, {"song.DWSLN", "song.DWSLN.dwsln"}};
  for (const auto& [chosen, stored] : cases) {
    SCOPED_TRACE(chosen);
    SaveAs(Folder().getChildFile(chosen));
    const juce::File file = Folder().getChildFile(stored);
    EXPECT_EQ(ProjectPath(), file.getFullPathName());
    // The project saved last stands first among the recent ones.
    EXPECT_EQ(main_->GetRecentFiles().getFile(0), file);
    EXPECT_EQ(boxes_.save_requests.back().title, "Save As");
    EXPECT_EQ(boxes_.save_requests.back().patterns, "*.dwsln");
    juce::FileInputStream in(file);
    ASSERT_TRUE(in.openedOk());
    // The file, the kept snapshot and a freshly made tree must agree, since the snapshot stands
    // for what is on disk.
    EXPECT_TRUE(juce::ValueTree::readFromStream(in).isEquivalentTo(main_->CreateProjectInformation()));
    EXPECT_TRUE(main_->GetProjectSnapshot().isEquivalentTo(main_->CreateProjectInformation()));
  }
  EXPECT_FALSE(Folder().getChildFile("song.txt").exists());
}

TEST_F(ProjectFilesTest, SaveOfAnUnchangedProjectWritesNothingButSaveAsDoes) {
  const juce::File file = Folder().getChildFile("song.dwsln");
  SaveAs(file);
  // Overwrites the project with plain text, so that a later write shows: the text survives if
  // nothing was written and the file reads as a project again if something was.
  ASSERT_TRUE(file.replaceWithText("marker"));
  main_->SaveProjectFile(false);
  // Still the one request made by SaveAs, so saving an unchanged project opens no chooser either.
  EXPECT_TRUE(boxes_.save_requests.size() == 1u);
  EXPECT_EQ(file.loadFileAsString(), "marker");

  // Save As writes whether or not anything changed, and so replaces the marker.
  SaveAs(file);
  EXPECT_TRUE(ReadProjectFile(file).isValid());

  ASSERT_TRUE(file.replaceWithText("marker"));
  Edit();
  main_->SaveProjectFile(false);
  EXPECT_TRUE(ReadProjectFile(file).isValid());
  // The save's stamp is no older than the last transaction, a relation that the wait in Edit()
  // makes dependable.
  EXPECT_GE(main_->GetSavedStateStamp(), UndoTransactionTime(Controller().GetUndoManager()));
}

TEST_F(ProjectFilesTest, NeverSavedUneditedProjectIsWrittenWhereChosen) {
  // Nothing was edited, but there is no file yet, so a plain Save asks for a place as Save As
  // would.
  main_->SaveProjectFile(false);
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  boxes_.save_requests[0].chosen(Folder().getChildFile("first"));
  EXPECT_TRUE(ReadProjectFile(Folder().getChildFile("first.dwsln")).isValid());
}

TEST_F(ProjectFilesTest, FailedSaveKeepsSnapshotStampAndFile) {
  const juce::File file = Folder().getChildFile("song.dwsln");
  SaveAs(file);
  const juce::ValueTree snapshot = main_->GetProjectSnapshot();
  const std::int64_t stamp = main_->GetSavedStateStamp();
  juce::MemoryBlock saved;
  ASSERT_TRUE(file.loadFileAsData(saved));

  Edit();
  {
    // The limit is half the size of the good file, so the write cannot complete. It ends with this
    // block, before the file is read again.
    dwtest::FileSizeLimit limit(saved.getSize() / 2);
    if (!limit.Applied()) GTEST_SKIP() << "the file size cannot be capped here";
    main_->SaveProjectFile(false);
  }
  // The Save command says so, naming the file.
  ASSERT_EQ(boxes_.shown.size(), 1);
  EXPECT_TRUE(boxes_.shown[0].startsWith("Arvelle|The project was not saved.\nCould not write " + file.getFullPathName() +
                                         ": the disk took only "))
      << boxes_.shown[0];
  juce::MemoryBlock after;
  ASSERT_TRUE(file.loadFileAsData(after));
  EXPECT_EQ(after, saved);
  EXPECT_EQ(main_->GetSavedStateStamp(), stamp);
  // Comparing two ValueTree objects with == asks whether they share the same underlying data, not
  // whether their contents match. The snapshot must not even have been replaced by an equal copy.
  EXPECT_TRUE(main_->GetProjectSnapshot() == snapshot);
  EXPECT_FALSE(main_->IsUnchangedSinceSaved());
}

TEST_F(ProjectFilesTest, OpenIgnoresWhatIsNoProjectFileName) {
  const juce::File upper = Folder().getChildFile("song.DWSLN");
  // This file holds a valid project, so the spelling of its extension alone keeps it from opening.
  ASSERT_TRUE(WriteProjectFile(main_->CreateProjectInformation(), upper));
  ASSERT_TRUE(Folder().getChildFile("folder.dwsln").createDirectory().wasOk());
  for (const juce::File& file : {Folder().getChildFile("missing.dwsln"), Folder().getChildFile("folder.dwsln"), upper}) {
    SCOPED_TRACE(file.getFileName());
    main_->LoadProjectFile(file.getFullPathName());
    // A name that is missing, a folder or wrongly spelt is passed over without a message, and the
    // two starting tracks remain.
    EXPECT_TRUE(ProjectPath().isEmpty());
    EXPECT_TRUE(boxes_.shown.isEmpty());
    EXPECT_EQ(Controller().GetNumTracks(), 2);
  }
}

TEST_F(ProjectFilesTest, OpenOfAFileThatIsNoProjectKeepsTheOpenProject) {
  const juce::File mine = Folder().getChildFile("mine.dwsln");
  SaveAs(mine);
  const juce::ValueTree snapshot = main_->GetProjectSnapshot();
  const std::int64_t stamp = main_->GetSavedStateStamp();

  const juce::File other = Folder().getChildFile("other.dwsln");
  // The file has the right name and holds a readable tree, but not one of a project, so the
  // refusal comes from its content and is reported.
  ASSERT_TRUE(WriteProjectFile(juce::ValueTree("StateInformation"), other));
  main_->LoadProjectFile(other.getFullPathName());
  ASSERT_EQ(boxes_.shown.size(), 1);
  EXPECT_TRUE(boxes_.shown[0].startsWith("Arvelle|"));
  EXPECT_EQ(ProjectPath(), mine.getFullPathName());
  // The same data and not just an equal tree, as above: a failed opening leaves the saved state
  // untouched.
  EXPECT_TRUE(main_->GetProjectSnapshot() == snapshot);
  EXPECT_EQ(main_->GetSavedStateStamp(), stamp);
  EXPECT_EQ(Controller().GetNumTracks(), 2);

  // The next save goes to the open project's file, never over the file that did not open.
  Edit();
  main_->SaveProjectFile(false);
  // The foreign file still does not read as a project, which it would if the save had gone there.
  EXPECT_FALSE(ReadProjectFile(other).isValid());
  EXPECT_TRUE(ReadProjectFile(mine).isValid());
}

TEST_F(ProjectFilesTest, OpenAdoptsALoadedProject) {
  const juce::File file = Folder().getChildFile("song.dwsln");
  ASSERT_TRUE(WriteProjectFile(main_->CreateProjectInformation(), file));
  // Puts an edit into the project about to be replaced, so the checks below can tell whether its
  // history is left behind.
  Edit();
  // Without a path this opens the chooser straight away; the question about saving belongs to the
  // Open command.
  main_->LoadProjectFile();
  ASSERT_EQ(boxes_.file_requests.size(), 1u);
  EXPECT_EQ(boxes_.file_requests[0].title, "Open");
  EXPECT_EQ(boxes_.file_requests[0].patterns, "*.dwsln");
  boxes_.file_requests[0].chosen(file);

  EXPECT_EQ(ProjectPath(), file.getFullPathName());
  EXPECT_EQ(main_->GetRecentFiles().getFile(0), file);
  // A project fresh from its file has the stamp 0, as a new one has.
  EXPECT_EQ(main_->GetSavedStateStamp(), 0);
  EXPECT_TRUE(main_->GetProjectSnapshot().isEquivalentTo(ReadProjectFile(file)));
  // The edit belonged to the replaced project, so there is nothing left to ask about.
  EXPECT_EQ(Confirm(), 1);
}

TEST_F(ProjectFilesTest, NewProjectStartsOverWithoutAFile) {
  SaveAs(Folder().getChildFile("song"));
  juce::Slider& vertical = main_->GetTrackPanel()->GetVerticalScaleBar();
  // Moves the scale away from its starting value, so that the 0.5 found at the end shows a reset.
  vertical.setValue(0.8, juce::dontSendNotification);
  Edit();
  Invoke(8195);
  ASSERT_EQ(boxes_.questions.size(), 1u);
  // No discards the edit and goes on without a save.
  boxes_.questions[0].answered(MessageBoxes::kNo);
  EXPECT_TRUE(ProjectPath().isEmpty());
  EXPECT_EQ(main_->GetSavedStateStamp(), 0);
  EXPECT_EQ(Controller().GetNumTracks(), 2);
  EXPECT_FALSE(Controller().GetUndoManager().canUndo());
  EXPECT_DOUBLE_EQ(vertical.getValue(), 0.5);
  EXPECT_EQ(Confirm(), 1);
}

TEST_F(ProjectFilesTest, ChoosersStartInTheFolderLastChosenWithTheProjectsNameAndExtension) {
  const juce::File folder = Folder().getChildFile("songs");
  ASSERT_TRUE(folder.createDirectory());
  Config::GetInstance().SetDefaultChooserDir(folder.getFullPathName());
  struct Case {
    const char* name;
    std::function<void()> open;
    juce::File expected;
  };
  // A project without a file is offered as "New Project" with the extension of the format at hand,
  // while choosers that open files start in the folder itself.
  const Case cases[] = {
      {"Save As of a new project", [this] { main_->SaveProjectFile(true); }, folder.getChildFile("New Project.dwsln")},
      {"Open", [this] { main_->LoadProjectFile(); }, folder},
      {"Import", [this] { main_->ImportFile(); }, folder},
      {"QPX export", [this] { main_->ExportQPX(); }, folder.getChildFile("New Project.qpx")},
      {"MIDI export", [this] { main_->ExportMIDI(); }, folder.getChildFile("New Project.midi")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.save_requests.clear();
    boxes_.file_requests.clear();
    c.open();
    // Whichever list holds the request, there must be exactly one. That lets the next line take
    // the start from the list that is not empty.
    ASSERT_EQ(boxes_.save_requests.size() + boxes_.file_requests.size(), 1u);
    EXPECT_EQ(boxes_.save_requests.empty() ? boxes_.file_requests[0].start : boxes_.save_requests[0].start, c.expected);
  }
  // Once saved, Save As offers the project's own file and Open its folder.
  SaveAs(folder.getChildFile("Song.dwsln"));
  // Drops the request made by the SaveAs helper, so that index 0 is the one under test.
  boxes_.save_requests.clear();
  main_->SaveProjectFile(true);
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  EXPECT_EQ(boxes_.save_requests[0].start, folder.getChildFile("Song.dwsln"));
  boxes_.save_requests.clear();
  main_->ExportQPX();
  ASSERT_EQ(boxes_.save_requests.size(), 1u);
  // The export takes the project's name with its extension exchanged, so Song.dwsln gives
  // Song.qpx.
  EXPECT_EQ(boxes_.save_requests[0].start, folder.getChildFile("Song.qpx"));
}

TEST_F(ProjectFilesTest, TheTitleMarksEditsTheFileDoesNotHold) {
  // Kept off the desktop by the last argument. The window only borrows main_, and the content is
  // cleared at the end so that the two part before the window goes.
  juce::DocumentWindow window("Arvelle", juce::Colours::black, juce::DocumentWindow::allButtons, false);
  window.setContentNonOwned(main_.get(), true);
  main_->UpdateTitleBarText();
  EXPECT_EQ(window.getName(), "(New Project) - Arvelle");
  Edit();
  // The undo manager announces changes through posted messages, so the title follows once they are
  // delivered. After SaveAs it is right without this step.
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(window.getName(), "*(New Project) - Arvelle");
  SaveAs(Folder().getChildFile("Song.dwsln"));
  EXPECT_EQ(window.getName(), "Song - Arvelle");
  Edit(-3.0);
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(window.getName(), "*Song - Arvelle");
  // The title compares with the saved state, so the asterisk goes when undo leads back to it and
  // not only on a save.
  main_->GetAudioController().GetUndoManager().undo();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(window.getName(), "Song - Arvelle") << "undone back to what the file holds";
  window.clearContentComponent();
}

// The singer editor the editor panel shows, and the view part of its state.
SingerEditor* ShownEditor(MainComponent& main) {
  // Gives null when the panel shows no editor or one of another kind, so callers have to check.
  return dynamic_cast<SingerEditor*>(main.GetEditorPanel()->GetEditor());
}
// The editor adds its state to a tree handed to it, and the "Track" tree here is a mere holder for
// that. The child is reference-counted, so it outlives the holder, and it is an invalid tree if
// the editor added none.
juce::ValueTree ViewOf(const SingerEditor& editor) {
  juce::ValueTree state("Track");
  editor.AddStateInformation(state);
  return state.getChildWithName(TAG_MAIN_PANEL_STATUS);
}

TEST_F(ProjectFilesTest, ANewOrOpenedProjectShowsItsFirstSingerTrackInAFreshView) {
  const juce::File file = Folder().getChildFile("song.dwsln");
  // Written before any scrolling, so opening the file must lead to the fresh view as well.
  ASSERT_TRUE(WriteProjectFile(main_->CreateProjectInformation(), file));
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Open" : "New Project");
    // The editor is put up through posted messages, so it is looked for after they have run.
    dwtest::DispatchPendingMessages();
    SingerEditor* editor = ShownEditor(*main_);
    ASSERT_NE(editor, nullptr);
    // The baseline is a copy taken before the scrolling.
    const juce::ValueTree fresh = ViewOf(*editor).createCopy();
    EditorViewParts parts = editor->GetController()->ViewParts();
    parts.vertical_scroll.setCurrentRangeStart(parts.vertical_scroll.getCurrentRangeStart() + 200.0);
    parts.horizontal_scroll.setCurrentRangeStart(parts.horizontal_scroll.getCurrentRangeStart() + 300.0);
    // Makes sure that the scrolling reached the state. If it had not, the final comparison would
    // hold without anything having been reset.
    ASSERT_FALSE(ViewOf(*editor).isEquivalentTo(fresh));
    if (open) {
      main_->LoadProjectFile(file.getFullPathName());
    } else {
      main_->ResetProject();
    }
    dwtest::DispatchPendingMessages();
    // The editor is fetched again because the project change may have replaced it; the earlier
    // pointer must not be used from here on.
    SingerEditor* next = ShownEditor(*main_);
    ASSERT_NE(next, nullptr) << "the first singer track is selected and shows";
    EXPECT_TRUE(ViewOf(*next).isEquivalentTo(fresh)) << ViewOf(*next).toXmlString();
  }
}

// The editor is made at its default size, then fitted into the editor panel: the fit moves no view. A new
// project's editor opens at the song's start without an audio device (whose first block would page the view
// to the play position), and an opened project's editor where its view was saved.
TEST_F(ProjectFilesTest, TheEditorOpensAtTheSongsStartOrWhereTheOpenedProjectWasLeft) {
  // Reads the position from the editor's saved state and not from the scroll bar. A missing editor
  // gives -1.0, which matches none of the horizontal positions expected below.
  const auto scroll = [this](const char* axis) {
    SingerEditor* editor = ShownEditor(*main_);
    return editor == nullptr ? -1.0 : static_cast<double>(ViewOf(*editor)[axis]);
  };
  dwtest::DispatchPendingMessages();
  ASSERT_NE(ShownEditor(*main_), nullptr);
  EXPECT_EQ(scroll("ScrollX"), 0.0) << "first start";
  // The vertical start is measured and not written down as a number; New Project has to come back
  // to the same value.
  const double freshY = scroll("ScrollY");

  main_->ResetProject();
  dwtest::DispatchPendingMessages();
  EXPECT_EQ(scroll("ScrollX"), 0.0) << "New Project";
  EXPECT_DOUBLE_EQ(scroll("ScrollY"), freshY) << "New Project";

  EditorViewParts parts = ShownEditor(*main_)->GetController()->ViewParts();
  // A synchronous notification reaches the listeners before the call returns, so the tree made
  // below already holds the new position. The scroll bar's default is to notify later.
  parts.horizontal_scroll.setCurrentRangeStart(7680.0, juce::sendNotificationSync);
  parts.vertical_scroll.setCurrentRangeStart(freshY + 0.1, juce::sendNotificationSync);
  const juce::File file = Folder().getChildFile("song.dwsln");
  // Written after the scrolling, unlike in the test above, so the file carries the moved view.
  ASSERT_TRUE(WriteProjectFile(main_->CreateProjectInformation(), file));
  main_->LoadProjectFile(file.getFullPathName());
  dwtest::DispatchPendingMessages();
  // Opening must bring back the saved 7680.0 and not the 0.0 of a new project, and the fitting of
  // the editor into its panel must not shift it.
  EXPECT_DOUBLE_EQ(scroll("ScrollX"), 7680.0) << "Open";
  EXPECT_DOUBLE_EQ(scroll("ScrollY"), freshY + 0.1) << "Open";
}

}  // namespace
