#pragma once

// Where the application's message boxes, questions and file choosers go. The application shows them as JUCE's
// windows; tests install a recorder. Questions and choosers answer through a callback, as JUCE runs no modal
// loops.

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An asynchronous information box with one "OK" button; its answer is ignored.
  virtual void ShowInformation(const juce::String& title, const juce::String& text) = 0;
  // A warning box with one "OK" button, returning once the user has closed it.
  virtual void ShowWarning(const juce::String& title, const juce::String& text) = 0;

  // Answers of AskYesNoCancel.
  enum Answer { CANCEL = 0, YES = 1, NO = 2 };
  // A question with Yes, No and Cancel and a question icon; `answered` hears the choice once it is made.
  virtual void AskYesNoCancel(const juce::String& title, const juce::String& text,
                              std::function<void(int answer)> answered);
  // A chooser of one existing file; `chosen` hears the file, or a default File when cancelled.
  virtual void ChooseFileToOpen(const juce::String& title, const juce::File& start, const juce::String& patterns,
                                std::function<void(const juce::File&)> chosen);
  // A chooser of a file to write, asking before an existing file is overwritten; `chosen` as above.
  virtual void ChooseFileToSave(const juce::String& title, const juce::File& start, const juce::String& patterns,
                                std::function<void(const juce::File&)> chosen);

 private:
  // Runs a native chooser, kept alive here until it answers.
  void LaunchChooser(const juce::String& title, const juce::File& start, const juce::String& patterns, int flags,
                     std::function<void(const juce::File&)> chosen);

  std::unique_ptr<juce::FileChooser> chooser_;
};

// Shows each box as an asynchronous JUCE alert window.
class JuceMessageBoxes : public MessageBoxes {
 public:
  void ShowInformation(const juce::String& title, const juce::String& text) override;
  // Modal where JUCE allows modal loops; otherwise shown asynchronously.
  void ShowWarning(const juce::String& title, const juce::String& text) override;
};
