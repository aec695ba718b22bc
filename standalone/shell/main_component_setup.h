#pragma once

// Files and resources the main component reads at construction and writes at teardown.

#include <memory>

#include <juce_core/juce_core.h>

// user documents / "Duskwell" / "Host": where "log.txt" is written.
juce::File HostLogFolder();
// "device_settings.xml" in the standalone's user settings folder.
juce::File DeviceSettingsFile();
// The saved device set-up: the file's root element when it parses and is named "DEVICESETUP" (any case); null
// otherwise, which opens the default device.
std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const juce::File& file);
// The translations of `code`: Japanese for "ja", Chinese for "zh", English (every text as it stands) otherwise.
std::unique_ptr<juce::LocalisedStrings> MakeTranslations(const juce::String& code);
