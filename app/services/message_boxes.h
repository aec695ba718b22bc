#pragma once

// Where the application's message boxes, questions and dialogs go. The application shows them as JUCE windows;
// tests install a recorder that answers them.

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An asynchronous information box with one "OK" button; its answer is ignored.
  virtual void ShowInformation(const juce::String& title, const juce::String& text) = 0;
  // A warning box with one "OK" button, returning once the user has closed it.
  virtual void ShowWarning(const juce::String& title, const juce::String& text) = 0;
  // An asynchronous question with the buttons "Yes", "No" and "Cancel", placed by `associated` (may be null);
  // `onAnswer` later receives 1 for yes, 2 for no and 0 for cancel.
  virtual void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                              std::function<void(int)> onAnswer) = 0;
  // Opens the dialog that `options` describe, modal and asynchronous, and returns its window, which deletes
  // itself when dismissed. Callers attach their completion with juce::ModalComponentManager::attachCallback.
  virtual juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options) = 0;
};

// Shows each box as an asynchronous JUCE alert window and each dialog as a desktop window.
class JuceMessageBoxes : public MessageBoxes {
 public:
  void ShowInformation(const juce::String& title, const juce::String& text) override;
  // Modal where JUCE allows modal loops; otherwise shown asynchronously.
  void ShowWarning(const juce::String& title, const juce::String& text) override;
  void AskYesNoCancel(const juce::String& title, const juce::String& text, juce::Component* associated,
                      std::function<void(int)> onAnswer) override;
  juce::DialogWindow* LaunchDialog(juce::DialogWindow::LaunchOptions& options) override;
};
