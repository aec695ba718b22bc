#pragma once

// Where the application's informational message boxes go. The application shows them as JUCE alert windows;
// tests install a recorder.

#include <juce_gui_basics/juce_gui_basics.h>

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An asynchronous information box with one "OK" button; its answer is ignored.
  virtual void ShowInformation(const juce::String& title, const juce::String& text) = 0;
  // A warning box with one "OK" button, returning once the user has closed it.
  virtual void ShowWarning(const juce::String& title, const juce::String& text) = 0;
};

// Shows each box as an asynchronous JUCE alert window.
class JuceMessageBoxes : public MessageBoxes {
 public:
  void ShowInformation(const juce::String& title, const juce::String& text) override;
  // Modal where JUCE allows modal loops; otherwise shown asynchronously.
  void ShowWarning(const juce::String& title, const juce::String& text) override;
};
