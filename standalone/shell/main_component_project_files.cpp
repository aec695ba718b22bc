/*
 * Opens, saves and resets the project file and asks before unsaved changes are lost.
 * project_path_, project_tree_ and last_saved_time_ together describe the project as it was last
 * stored, and the undo history is measured against the last of them to tell whether anything has
 * changed. Choosers and questions return at once, so the work goes on in callbacks, which stop if
 * the component has been deleted. Callers learn the outcome through the function they pass in, not
 * through a return value.
 */
#include "app/document/host_tags.h"
#include "app/services/config.h"
#include "app/services/replace_file_contents.h"
#include "standalone/arrangement/track_panel.h"
#include "standalone/shell/main_component.h"
#include "standalone/shell/project_file.h"

namespace {

juce::String ProjectFilePatterns() { return juce::String("*") + PROJECT_FILE_EXTENSION; }

}  // namespace

// Compares the saved stamp with the times of the transactions on either side of the current undo
// position; the project's content is not compared. audio_controller_ must be set.
bool MainComponent::IsUnchangedSinceSaved() const {
  const juce::UndoManager& undo = audio_controller_->GetUndoManager();
  return IsProjectUnchanged(UndoTransactionTime(undo), last_saved_time_, RedoTransactionTime(undo, Now()));
}

// Calls proceed(true) when the project may be dropped: at once if nothing has changed, after No,
// or after Yes if the save succeeds. Cancel and a failed save give proceed(false). If the
// component is deleted while the question is open, proceed is not called.
void MainComponent::ConfirmToExecute(std::function<void(bool)> proceed) {
  if (IsUnchangedSinceSaved()) {
    proceed(true);
    return;
  }
  const juce::Component::SafePointer<MainComponent> self(this);
  message_boxes_->AskYesNoCancel(HOST_APPLICATION_NAME, TRANS("Save the current project?"), this,
                                 [self, proceed = std::move(proceed)](int answer) {
                                   if (self == nullptr) return;
                                   if (answer == MessageBoxes::kYes) {
                                     // Only a project that is on disk may be discarded.
                                     self->SaveProjectFile(false, proceed);
                                   } else {
                                     proceed(answer == MessageBoxes::kNo);
                                   }
                                 });
}

void MainComponent::ResetProject() {
  audio_controller_->ResetAudioState();
  // The old project's editor view (scroll, zoom, panels) does not carry over to a new song.
  ForgetEditorView();
  audio_controller_->CreateInitialTrack();
  if (track_panel_ != nullptr) track_panel_->ResetPanelState();
  project_path_.clear();
  // The snapshot comes after the path is cleared and the panel reset, because
  // CreateProjectInformation reads both; taken earlier, it would carry over values of the old
  // project.
  project_tree_ = CreateProjectInformation();
  last_saved_time_ = 0;
  UpdateTitleBarText();
}

void MainComponent::LoadProjectFile() {
  const juce::Component::SafePointer<MainComponent> self(this);
  // The open project's folder while it exists, else where every chooser starts.
  const juce::File folder =
      juce::File::isAbsolutePath(project_path_) ? juce::File(project_path_).getParentDirectory() : juce::File();
  const juce::File start = folder.isDirectory() ? folder : Config::GetInstance().GetChooserStartFolder();
  file_chooser_ =
      message_boxes_->ChooseFileToOpen(TRANS("Open"), start, ProjectFilePatterns(), [self](const juce::File& file) {
        if (self != nullptr && file != juce::File()) self->LoadProjectFile(file.getFullPathName());
      });
}

// A path that is not a project's, or a file that cannot be opened, is passed over silently. A file
// that opens but gives no valid tree is reported.
void MainComponent::LoadProjectFile(const juce::String& path) {
  if (!IsProjectFilePath(path)) return;
  const juce::File file(path);
  if (!juce::FileInputStream(file).openedOk()) return;
  const juce::ValueTree tree = ReadProjectFile(file);
  if (!tree.isValid()) {
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME, TRANS("This file is not a project file.") + "\n" + path);
    return;
  }
  // The path, snapshot and stamp stay those of the open project until the new one has loaded, so that a later
  // "Save" never writes over a file that did not open.
  const juce::Component::SafePointer<MainComponent> self(this);
  // The load may end later or be called off, so everything that makes the new file the current
  // project waits for the callback.
  LoadStateInformation(tree, path, [self, tree, file](bool loaded) {
    if (self == nullptr || !loaded) return;
    self->project_tree_ = tree;
    self->last_saved_time_ = 0;
    self->AdoptProjectFile(file);
    self->UpdateTitleBarText();
    self->ForgetEditorView();
    self->SelectATrackIfNone();
  });
}

// Writes straight to the current file if there is one on disk, and asks for a file otherwise or
// when saveAs is set. done may be empty; on a cancelled chooser it is given false.
void MainComponent::SaveProjectFile(bool saveAs, std::function<void(bool saved)> done) {
  const juce::File current = juce::File::isAbsolutePath(project_path_) ? juce::File(project_path_) : juce::File();
  if (!saveAs && current.existsAsFile()) {
    WriteProject(false, done);
    return;
  }
  const juce::Component::SafePointer<MainComponent> self(this);
  // If the file has been removed but its folder remains, the chooser still starts at the old name.
  // Without such a folder it suggests the project's name in the default folder.
  const juce::File start = current.getParentDirectory().isDirectory()
                               ? current
                               : Config::GetInstance().GetChooserStartFolder().getChildFile(ProjectName() +
                                                                                             PROJECT_FILE_EXTENSION);
  file_chooser_ = message_boxes_->ChooseFileToSave(
      TRANS("Save As"), start, ProjectFilePatterns(), [self, done = std::move(done)](const juce::File& chosen) {
        if (self == nullptr) return;
        if (chosen != juce::File()) {
          // The path is adopted before the write because WriteProject takes its target from
          // project_path_.
          self->AdoptProjectFile(WithProjectExtension(chosen));
          // A file the user has just chosen is always written, even for an unchanged project.
          self->WriteProject(true, done);
        } else if (done) {
          done(false);
        }
      });
}

// An unchanged project is not written unless forced, and that counts as saved, so done gets true.
void MainComponent::WriteProject(bool force, const std::function<void(bool saved)>& done) {
  bool saved = true;
  if (force || !IsUnchangedSinceSaved()) {
    // Snapshot and stamp are taken before the write and stored only after it succeeds. A failed
    // write thus leaves the old stamp in place, and the project still counts as changed.
    const juce::ValueTree snapshot = CreateProjectInformation();
    const std::int64_t stamp = RedoTransactionTime(audio_controller_->GetUndoManager(), Now());
    const juce::File file(project_path_);
    if (const juce::Result written = WriteProjectFile(snapshot, file); written.wasOk()) {
      project_tree_ = snapshot;
      last_saved_time_ = stamp;
      UpdateTitleBarText();
    } else {
      saved = false;
      message_boxes_->ShowWarning(HOST_APPLICATION_NAME,
                                  TRANS("The project was not saved.") + "\n" + DescribeFailedWrite(file, written));
    }
  }
  if (done) done(saved);
}

// Also puts the file in the recent list behind the "Open Recent" menu and in the operating
// system's own list.
void MainComponent::AdoptProjectFile(const juce::File& file) {
  project_path_ = file.getFullPathName();
  recent_files_.addFile(file);
  juce::RecentlyOpenedFilesList::registerRecentFileNatively(file);
}
