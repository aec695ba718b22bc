#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the small dialog that asks for a number of measures, 1 to 999, with a confirming button whose
// text the caller gives and "Cancel". The dialog's modal result is the number, or 0 for Cancel.
class EditMeasuresSettingsComponent : public juce::Component {
 public:
  explicit EditMeasuresSettingsComponent(const juce::String& confirmText);

  // Prepares a fixed, undecorated dialog owning `content`, centred on `centreAround`; Escape does not close it.
  static void InitializeLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      juce::Component* content, juce::Component* centreAround);

  void paint(juce::Graphics& g) override;
  void resized() override;

  std::function<void(int)> onConfirm;
  std::function<void()> onCancel;

  juce::Label measureLabel;
  juce::Slider measureSlider;
  juce::TextButton confirmButton;
  juce::TextButton cancelButton;

 private:
  // Ends the enclosing dialog's modal state with `result`; nothing outside a dialog.
  void Finish(int result);
};
