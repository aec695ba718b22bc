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

void JuceMessageBoxes::AskYesNoCancel(const juce::String& title, const juce::String& text,
                                      juce::Component* associated, std::function<void(int)> onAnswer) {
  juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon, title, text, juce::translate("Yes"),
                                        juce::translate("No"), juce::translate("Cancel"), associated,
                                        juce::ModalCallbackFunction::create(std::move(onAnswer)));
}

juce::DialogWindow* JuceMessageBoxes::LaunchDialog(juce::DialogWindow::LaunchOptions& options) {
  return options.launchAsync();
}
