#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/services/message_boxes.h"

namespace dwtest {

// Records the boxes and questions instead of showing them, and opens dialogs off the desktop: a dialog is a real
// modal DialogWindow around its content, so pressing the content's buttons ends it as on screen.
class RecordingMessageBoxes : public MessageBoxes {
 public:
  struct Box {
    juce::String title;
    juce::String text;
  };
  struct Question {
    juce::String title;
    juce::String text;
    juce::Component* associated;
    std::function<void(int)> on_answer;
  };

  ~RecordingMessageBoxes() override;

  void ShowInformation(const juce::String& title, const juce::String& text) override;
  void ShowWarning(const juce::String& title, const juce::String& text) override;
  void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                      std::function<void(int)> onAnswer) override;
  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options) override;

  // Answers the oldest open question with 1 (yes), 2 (no) or 0 (cancel); false when none is open.
  bool Answer(int answer);
  // The last dialog opened, while it still exists.
  juce::DialogWindow* LastDialog() const;
  // Ends the last dialog with `result` and runs the messages that deliver its completion; false when none is open.
  bool EndLastDialog(int result);

  std::vector<Box> information;
  std::vector<Box> warnings;
  std::vector<Question> questions;
  // Every dialog opened, in order; an entry turns null once its window is gone.
  std::vector<juce::Component::SafePointer<juce::DialogWindow>> dialogs;
  std::vector<juce::String> dialog_titles;
};

}  // namespace dwtest
