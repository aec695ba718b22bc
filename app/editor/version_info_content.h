#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The version window's text: `productName`, " Version ", the application's version and the maker's lines.
juce::String VersionInformationText(const juce::String& productName);

// The content of the "Version information" window: the version text and a button that shows the folder of
// the third-party licence documents.
class VersionInfoContent : public juce::Component, public juce::Button::Listener {
 public:
  VersionInfoContent(const juce::String& versionText, const juce::String& licenseFolder);
  ~VersionInfoContent() override;

  juce::Label& GetLabel() { return label_; }
  juce::TextButton& GetButton() { return button_; }

  void paint(juce::Graphics& g) override;
  void resized() override;
  // Reveals the licence folder in the file browser when it exists; nothing otherwise.
  void buttonClicked(juce::Button* button) override;

 private:
  juce::Label label_;
  juce::TextButton button_;
  juce::String license_folder_;
};
