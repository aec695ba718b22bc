#pragma once

// Files and resources the main component reads at construction and writes at teardown.

#include <memory>

#include <juce_core/juce_core.h>

#include "app/editor/editor_appearance.h"

// user documents / "Duskwell" / "Host": where "log.txt" is written.
juce::File HostLogFolder();
// "device_settings.xml" in the standalone's user settings folder.
juce::File DeviceSettingsFile();
// The saved device set-up: the file's root element when it parses and is named "DEVICESETUP" (any case); null
// otherwise, which opens the default device. A damaged file is set aside (ReadUserXmlFile), with a line in JUCE's
// log.
std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const juce::File& file);
