#pragma once

// What the end-to-end suites share: the build's data linked into the tests' home, and the outcome of a voice's
// file check.

#include <gtest/gtest.h>

#include <utility>

#include "app/services/config.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"

namespace dwtest {

// The outcome of the voice-file check: -1 while none has ended, else 1 for success and 0 for failure.
class CheckOutcome : public DWSingerWrapper::VoiceListener {
 public:
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  void VoiceHashCheckCompleted(bool ok) override { outcome = ok ? 1 : 0; }
  int outcome = -1;
};

// Points the application's song-voice and dictionary folders of the tests' home at the build's data.
inline void LinkDataFolders(const juce::File& voices, const juce::File& dictionary) {
  ASSERT_TRUE(voices.getChildFile(VoiceCatalogue::ENTRIES_FILE_NAME).existsAsFile()) << voices.getFullPathName();
  ASSERT_TRUE(dictionary.getChildFile("en_US").getChildFile("dict.bin").existsAsFile())
      << dictionary.getFullPathName();
  for (const auto& [target, link] : {std::pair{voices, DEFAULT_SONG_VOICE_DIR()},
                                     std::pair{dictionary, DEFAULT_SONG_DICT_DIR()}}) {
    if (link.isSymbolicLink()) continue;
    ASSERT_TRUE(link.getParentDirectory().createDirectory());
    ASSERT_TRUE(target.createSymbolicLink(link, true)) << link.getFullPathName();
  }
}

}  // namespace dwtest
