#pragma once

// The running program's settings file, as tests set it up and read it back.

#include <juce_core/juce_core.h>

#include "app/services/config.h"

namespace dwtest {

inline juce::File SettingsFile() { return Config::GetInstance().GetConfigFile(); }

// No settings file, and a store that has forgotten its values with it.
inline void ResetSettingsFile() {
  SettingsFile().getParentDirectory().createDirectory();
  SettingsFile().deleteFile();
  Config::GetInstance().LoadConfig();
}

// A settings file holding only `key`.
inline void StoreSetting(const char* key, const juce::var& value) {
  auto* object = new juce::DynamicObject();
  object->setProperty(key, value);
  SettingsFile().replaceWithText(juce::JSON::toString(juce::var(object)));
}

// A moment no write can carry: the settings file dated back to it tells whether anything wrote it since.
inline juce::Time LongAgo() { return juce::Time(2000, 0, 1, 0, 0); }
inline void DateSettingsFileBack() { SettingsFile().setLastModificationTime(LongAgo()); }
inline bool SettingsFileRewritten() {
  return !SettingsFile().existsAsFile() || SettingsFile().getLastModificationTime() != LongAgo();
}

// The value of `key` as the file holds it; void when absent or without a file.
inline juce::var StoredSetting(const char* key) {
  return juce::JSON::parse(SettingsFile()).getProperty(key, juce::var());
}

}  // namespace dwtest
