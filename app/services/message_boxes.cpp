#include "app/services/message_boxes.h"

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

void MessageBoxes::AskYesNoCancel(const juce::String& title, const juce::String& text,
                                  std::function<void(int answer)> answered) {
  juce::NativeMessageBox::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon, title, text, nullptr,
                                             juce::ModalCallbackFunction::create(std::move(answered)));
}

void MessageBoxes::ChooseFileToOpen(const juce::String& title, const juce::File& start, const juce::String& patterns,
                                    std::function<void(const juce::File&)> chosen) {
  LaunchChooser(title, start, patterns, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                std::move(chosen));
}

void MessageBoxes::ChooseFileToSave(const juce::String& title, const juce::File& start, const juce::String& patterns,
                                    std::function<void(const juce::File&)> chosen) {
  LaunchChooser(title, start, patterns,
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting,
                std::move(chosen));
}

void MessageBoxes::LaunchChooser(const juce::String& title, const juce::File& start, const juce::String& patterns,
                                 int flags, std::function<void(const juce::File&)> chosen) {
  chooser_ = std::make_unique<juce::FileChooser>(title, start, patterns);
  chooser_->launchAsync(flags, [chosen = std::move(chosen)](const juce::FileChooser& chooser) {
    chosen(chooser.getResult());
  });
}
