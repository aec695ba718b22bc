// The one file chooser of the editor's import and export commands: it remembers the chosen folder, completes
// the chosen name and runs the command's work on the file.

#include "app/services/config.h"
#include "app/panels/panel_controller.h"

juce::File PanelController::DefaultChooserFolder() { return Config::GetInstance().GetChooserStartFolder(); }

void PanelController::CreateFileChooserAndRunAction(const juce::StringArray& extensions, bool openMode,
                                                    std::function<bool(const juce::File&)> action,
                                                    const std::string& failureText, juce::File initialFolder) {
  juce::StringArray patterns;
  for (const juce::String& extension : extensions) patterns.add("*." + extension);
  const juce::String filter = patterns.isEmpty() ? juce::String("*") : patterns.joinIntoString(";");
  const juce::String title = openMode ? "Choose a file to open..." : "Choose a file to save...";

  // Only the latest chooser's choice runs its action.
  const int serial = ++chooser_serial_;
  const juce::Component::SafePointer<PanelController> self(this);
  auto chosen = [self, serial, openMode, extensions, action = std::move(action), failureText](const juce::File& file) {
    if (self == nullptr || self->chooser_serial_ != serial) return;
    self->RunChosenFileAction(file, openMode, extensions, action, failureText);
  };
  file_chooser_.reset();
  file_chooser_ = openMode ? message_boxes_->ChooseFileToOpen(title, initialFolder, filter, std::move(chosen))
                           : message_boxes_->ChooseFileToSave(title, initialFolder, filter, std::move(chosen));
}

void PanelController::RunChosenFileAction(const juce::File& chosen, bool openMode, const juce::StringArray& extensions,
                                          const std::function<bool(const juce::File&)>& action,
                                          const std::string& failureText) {
  if (chosen.getFullPathName().isEmpty()) return;
  // Remembered whatever happens next, so that the next chooser starts here.
  Config::GetInstance().SetDefaultChooserDir(chosen.getParentDirectory().getFullPathName());
  juce::File file = chosen;
  if (openMode) {
    if (!file.existsAsFile()) {
      SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, "Can't open '" + file.getFullPathName() + "'.");
      return;
    }
  } else if (!extensions.isEmpty() && !file.hasFileExtension(extensions.joinIntoString(";"))) {
    file = juce::File(file.getFullPathName() + "." + extensions[0]);
  }
  if (action(file)) return;
  // A failed export names the file it could not write.
  const juce::String failure = juce::String::fromUTF8(failureText.c_str());
  SendMessageToStatusBar(StatusBar::MESSAGE_ERROR, openMode ? failure : failure + ": " + file.getFullPathName());
}
