#include "app/services/message_boxes.h"

#include <utility>

void JuceMessageBoxes::ShowInformation(const juce::String& title, const juce::String& text) {
  juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, title, text);
}

void JuceMessageBoxes::ShowWarning(const juce::String& title, const juce::String& text) {
#if JUCE_MODAL_LOOPS_PERMITTED
  juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, title, text, "OK");
#else
  juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, text, "OK");
#endif
}

void JuceMessageBoxes::ShowWarningThen(const juce::String& title, const juce::String& text,
                                       juce::Component* associated, std::function<void()> dismissed) {
  juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, text, "OK", associated,
                                         juce::ModalCallbackFunction::create([dismissed = std::move(dismissed)](int) {
                                           if (dismissed) dismissed();
                                         }));
}

void JuceMessageBoxes::AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                                      std::function<void(int)> answered) {
  juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon, title, text, TRANS("Yes"), TRANS("No"),
                                        TRANS("Cancel"), associated,
                                        juce::ModalCallbackFunction::create(std::move(answered)));
}

void JuceMessageBoxes::AskYesNo(const juce::String& title, const juce::String& text, juce::Component* associated,
                                std::function<void(int)> answered) {
  juce::NativeMessageBox::showYesNoBox(juce::MessageBoxIconType::NoIcon, title, text, associated,
                                       juce::ModalCallbackFunction::create(std::move(answered)));
}

void JuceMessageBoxes::AskOkCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                                   std::function<void(int)> answered) {
  juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, title, text, TRANS("OK"), TRANS("Cancel"),
                                     associated, juce::ModalCallbackFunction::create(std::move(answered)));
}

namespace {

class AlertProgressWindow : public MessageBoxes::ProgressWindow {
 public:
  AlertProgressWindow(const juce::String& title, const juce::String& text, double& progress,
                      std::function<void(int)> closed) {
    auto* window = new juce::AlertWindow(title, text, juce::MessageBoxIconType::NoIcon, nullptr);
    window->addProgressBarComponent(progress);
    window->addButton(TRANS("Cancel"), 0);
    window_ = window;
    // The modal manager owns the window from here and deletes it once it is dismissed.
    window->enterModalState(false, juce::ModalCallbackFunction::create(std::move(closed)), true);
  }
  ~AlertProgressWindow() override { Close(); }

  void Close() override {
    if (window_ != nullptr) window_->exitModalState(-1);
    window_ = nullptr;
  }
  bool IsOpen() const override { return window_ != nullptr; }

 private:
  juce::Component::SafePointer<juce::AlertWindow> window_;
};

}  // namespace

std::unique_ptr<MessageBoxes::ProgressWindow> JuceMessageBoxes::ShowProgress(const juce::String& title,
                                                                             const juce::String& text,
                                                                             double& progress,
                                                                             std::function<void(int)> closed) {
  return std::make_unique<AlertProgressWindow>(title, text, progress, std::move(closed));
}

void JuceMessageBoxes::ShowMenu(const juce::PopupMenu& menu, std::function<void(int)> chosen) {
  ShowMenu(menu, juce::PopupMenu::Options(), std::move(chosen));
}

void JuceMessageBoxes::ShowMenu(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                std::function<void(int)> chosen) {
  juce::PopupMenu shown(menu);
  shown.showMenuAsync(options, std::move(chosen));
}

std::unique_ptr<juce::FileChooser> JuceMessageBoxes::ChooseFileToOpen(const juce::String& title,
                                                                      const juce::String& patterns,
                                                                      std::function<void(const juce::File&)> chosen) {
  return ChooseFileToOpen(title, juce::File(), patterns, std::move(chosen));
}

std::unique_ptr<juce::FileChooser> JuceMessageBoxes::ChooseFileToOpen(const juce::String& title,
                                                                      const juce::File& start,
                                                                      const juce::String& patterns,
                                                                      std::function<void(const juce::File&)> chosen) {
  auto chooser = std::make_unique<juce::FileChooser>(title, start, patterns);
  chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [chosen = std::move(chosen)](const juce::FileChooser& done) { chosen(done.getResult()); });
  return chooser;
}

std::unique_ptr<juce::FileChooser> JuceMessageBoxes::ChooseFileToSave(
    const juce::String& title, const juce::File& start, const juce::String& patterns,
    std::function<void(const juce::File&)> chosen) {
  auto chooser = std::make_unique<juce::FileChooser>(title, start, patterns);
  chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                           juce::FileBrowserComponent::warnAboutOverwriting,
                       [chosen = std::move(chosen)](const juce::FileChooser& done) { chosen(done.getResult()); });
  return chooser;
}

juce::DialogWindow* JuceMessageBoxes::LaunchDialog(juce::DialogWindow::LaunchOptions& options,
                                                   std::function<void(int)> finished) {
  juce::DialogWindow* window = options.launchAsync();
  if (window != nullptr)
    juce::ModalComponentManager::getInstance()->attachCallback(
        window, juce::ModalCallbackFunction::create(std::move(finished)));
  return window;
}

std::unique_ptr<juce::FileChooser> JuceMessageBoxes::ChooseFolder(const juce::String& title, const juce::File& start,
                                                                  std::function<void(const juce::File&)> chosen) {
  auto chooser = std::make_unique<juce::FileChooser>(title, start);
  chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                       [chosen = std::move(chosen)](const juce::FileChooser& done) { chosen(done.getResult()); });
  return chooser;
}

void JuceMessageBoxes::ShowNativeBox(const juce::MessageBoxOptions& options, std::function<void(int)> answered) {
  juce::NativeMessageBox::showAsync(options, [answered = std::move(answered)](int button) {
    if (answered) answered(button);
  });
}
