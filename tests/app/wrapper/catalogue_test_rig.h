#pragma once

// What the plug-ins' state tests share: installed voices as the voice catalogue lists them (the catalogue file of
// the song-voice folder and the voice records that name them) and the bytes of a saved state.

#include <vector>

#include "app/services/voice_catalogue.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {

// The bytes of a tree as a host keeps them.
inline juce::MemoryBlock Bytes(const juce::ValueTree& tree) {
  juce::MemoryBlock bytes;
  juce::MemoryOutputStream stream(bytes, false);
  tree.writeToStream(stream);
  stream.flush();
  return bytes;
}

// The speaker entries of the voice root's catalogue file, one speaker "Ann" with the given versions of a.voice.
inline void WriteCatalogue(const std::vector<juce::String>& versions) {
  juce::Array<juce::var> files;
  for (const juce::String& version : versions) {
    const juce::ValueTree installed = InstallVoice("a.voice", version);
    auto* file = new juce::DynamicObject();
    file->setProperty("name", "a.voice");
    file->setProperty("version", version);
    file->setProperty("hash", installed[ATTRIBUTE_VOICE_HASH]);
    files.add(juce::var(file));
  }
  auto* speaker = new juce::DynamicObject();
  speaker->setProperty("name", "Ann");
  auto* language = new juce::DynamicObject();
  language->setProperty("name", "en_US");
  auto* type = new juce::DynamicObject();
  type->setProperty("id", 1);
  auto* voices = new juce::DynamicObject();
  voices->setProperty("speaker", juce::var(speaker));
  voices->setProperty("language", juce::var(language));
  voices->setProperty("type", juce::var(type));
  voices->setProperty("voicefiles", files);
  auto* entry = new juce::DynamicObject();
  entry->setProperty("voices", juce::var(voices));
  DEFAULT_SONG_VOICE_DIR().createDirectory();
  DEFAULT_SONG_VOICE_DIR()
      .getChildFile(VoiceCatalogue::ENTRIES_FILE_NAME)
      .replaceWithText(juce::JSON::toString(juce::Array<juce::var>{juce::var(entry)}));
}

inline juce::ValueTree AnnVoice(const juce::String& version) {
  juce::ValueTree voice(TAG_VOICE_INFORMATION);
  voice.setProperty(ATTRIBUTE_CHARACTER_NAME, "Ann", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "a.voice", nullptr);
  voice.setProperty(ATTRIBUTE_LANGUAGE, "en_US", nullptr);
  voice.setProperty(ATTRIBUTE_VOICE_VERSION, version, nullptr);
  return voice;
}

}  // namespace dwtest
