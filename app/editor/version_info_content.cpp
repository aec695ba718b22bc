#include "app/editor/version_info_content.h"

#include <algorithm>

#include "app/services/application_version.h"

juce::String VersionInformationText(const juce::String& productName) {
  return productName + " Version " + APPLICATION_VERSION +
         "\nDuskwell Singer Software\nCopyright (c) Duskwell. All rights reserved.";
}

VersionInfoContent::VersionInfoContent(const juce::String& versionText, const juce::String& licenseFolder)
    : license_folder_(licenseFolder) {
  label_.setText(versionText, juce::dontSendNotification);
  button_.setButtonText(TRANS("Third Party Licensing"));
  button_.addListener(this);
  addAndMakeVisible(label_);
  addAndMakeVisible(button_);
}

VersionInfoContent::~VersionInfoContent() { button_.removeListener(this); }

void VersionInfoContent::paint(juce::Graphics& g) { g.fillAll(getLookAndFeel().findColour(15)); }

void VersionInfoContent::resized() {
  const int w = std::max(getWidth() - 10, 0);
  const int h = std::max(getHeight() - 10, 0);
  label_.setBounds(5, 5, w, h - 20);
  const int d = (w - 120) / 2;
  button_.setBounds(d + 5, h - 15, std::max(w - 2 * d, 0), 20);
}

void VersionInfoContent::buttonClicked(juce::Button* button) {
  if (button != &button_ || license_folder_.isEmpty() || !juce::File::isAbsolutePath(license_folder_)) return;
  const juce::File folder(license_folder_);
  if (folder.exists()) folder.revealToUser();
}
