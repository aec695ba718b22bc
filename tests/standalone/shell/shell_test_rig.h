#pragma once

// Settings written straight into the settings file, and the files the shell reads at start-up, for the shell's
// tests.

#include <utility>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "app/services/config.h"
#include "tests/support/dw_message_pump.h"

namespace dwtest {

// Replaces every setting by `values` (the store rereads its file on each read).
inline void WriteSettings(const std::vector<std::pair<const char*, juce::var>>& values) {
  auto* object = new juce::DynamicObject();
  for (const auto& [key, value] : values) object->setProperty(key, value);
  const juce::File file = Config::GetInstance().GetConfigFile();
  file.getParentDirectory().createDirectory();
  file.replaceWithText(juce::JSON::toString(juce::var(object)));
}

// Settings that keep a start-up quiet: no crash-report client, English texts, the dark theme.
inline void WriteQuietSettings() {
  WriteSettings({{"send_report", false}, {"display_language", "en"}, {"color_mode", 0}});
}

// Leaves every setting at its default, as the other suites expect.
inline void RemoveSettings() { Config::GetInstance().GetConfigFile().deleteFile(); }

// Removes the files the shell reads at start-up and writes at teardown.
inline void RemoveShellFiles() {
  for (const char* name : {"device_settings.xml", "standalone_keymap.xml"}) {
    DEFAULT_HOST_USER_DIR().getChildFile(name).deleteFile();
  }
}

}  // namespace dwtest
