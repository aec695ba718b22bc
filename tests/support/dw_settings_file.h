#pragma once

// The running program's settings file, as tests set it up and read it back.

#include <juce_core/juce_core.h>

#include "app/services/config.h"

namespace dwtest {

inline juce::File SettingsFile() { return Config::GetInstance().GetConfigFile(); }

// No settings file, and a store that has forgotten its values: it keeps them while the file is missing, so an
// empty file empties it first.
inline void ResetSettingsFile() {
  SettingsFile().getParentDirectory().createDirectory();
  SettingsFile().replaceWithText("{}");
  Config::GetInstance().LoadConfig();
  SettingsFile().deleteFile();
}

// A settings file holding only `key`.
inline void StoreSetting(const char* key, const juce::var& value) {
  auto* object = new juce::DynamicObject();
  object->setProperty(key, value);
  SettingsFile().replaceWithText(juce::JSON::toString(juce::var(object)));
}

// The value of `key` as the file holds it; void when absent or without a file.
inline juce::var StoredSetting(const char* key) {
  return juce::JSON::parse(SettingsFile()).getProperty(key, juce::var());
}

}  // namespace dwtest
