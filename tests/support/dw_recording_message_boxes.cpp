/*
 * Keeps boxes and questions as records, but opens dialogs as real modal windows without running a
 * modal loop, so a test can go on and end them itself. Ending a dialog only takes full effect once
 * messages are dispatched, so both places that do it pump the queue afterwards.
 */
#include "tests/support/dw_recording_message_boxes.h"

#include "tests/support/dw_message_pump.h"

namespace dwtest {

RecordingMessageBoxes::~RecordingMessageBoxes() {
  // A dismissed window deletes itself, hence the null check. Passing false also counts a dialog
  // that lies beneath another modal one.
  for (auto& dialog : dialogs)
    if (dialog != nullptr && dialog->isCurrentlyModal(false)) dialog->exitModalState(0);
  DispatchPendingMessages();
}

void RecordingMessageBoxes::ShowInformation(const juce::String& title, const juce::String& text) {
  information.push_back({title, text});
}

void RecordingMessageBoxes::ShowWarning(const juce::String& title, const juce::String& text) {
  warnings.push_back({title, text});
}

void RecordingMessageBoxes::AskYesNoCancel(const juce::String& title, const juce::String& text,
                                           juce::Component* associated, std::function<void(int)> onAnswer) {
  questions.push_back({title, text, associated, std::move(onAnswer)});
}

juce::DialogWindow* RecordingMessageBoxes::LaunchDialog(juce::DialogWindow::LaunchOptions& options) {
  auto* window = new juce::DialogWindow(options.dialogTitle, options.dialogBackgroundColour,
                                        options.escapeKeyTriggersCloseButton, false);
  // Content that the options own passes to the window, which deletes it; other content stays the
  // caller's and must outlive the window.
  if (options.content.willDeleteObject())
    window->setContentOwned(options.content.release(), true);
  else
    window->setContentNonOwned(options.content.get(), true);
  // Returns at once. The last argument makes the window delete itself when dismissed, which is
  // what balances the plain new above.
  window->enterModalState(false, nullptr, true);
  dialogs.emplace_back(window);
  dialog_titles.push_back(options.dialogTitle);
  return window;
}

bool RecordingMessageBoxes::Answer(int answer) {
  for (Question& question : questions) {
    if (!question.on_answer) continue;
    // Answers the oldest open question. The callback is taken out and its slot cleared first,
    // because it may ask a new question, and growing the vector would invalidate `question`. For
    // the same reason the loop is left right after the call.
    auto onAnswer = std::move(question.on_answer);
    question.on_answer = nullptr;
    onAnswer(answer);
    return true;
  }
  return false;
}

juce::DialogWindow* RecordingMessageBoxes::LastDialog() const {
  return dialogs.empty() ? nullptr : dialogs.back().getComponent();
}

bool RecordingMessageBoxes::EndLastDialog(int result) {
  juce::DialogWindow* dialog = LastDialog();
  if (dialog == nullptr || !dialog->isCurrentlyModal(false)) return false;
  dialog->exitModalState(result);
  DispatchPendingMessages();
  return true;
}

}  // namespace dwtest
