#pragma once

// What the end-to-end suites share: the build's data linked into the tests' home, and the outcome of a voice's
// file check.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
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

// Sample `index` of the effect suites' input: a sawtooth of 0.3 peak at `hz`, sampled at `rate`.
inline float SawtoothSample(std::int64_t index, double hz, double rate) {
  const double phase = std::fmod(static_cast<double>(index) * hz / rate, 1.0);
  return static_cast<float>(0.6 * phase - 0.3);
}

// The voice of the build's data as the plug-ins keep it: completed by the catalogue, as every restore does.
inline juce::ValueTree DemoVoice() {
  VoiceCatalogue catalogue({DEFAULT_SONG_VOICE_DIR().getFullPathName(), "", "", ""});
  catalogue.FillFromSongVoiceDir();
  return catalogue.ReshapeVoiceInformation(catalogue.GetValidVoiceInformation(1), 1);
}

// An effect track's state holding `voice`, three quarter notes "la" of `noteNumber` after the unsung first
// measure (2 to 3.5 seconds at the song's 120 bpm) and, when given, the excitation mode.
inline juce::ValueTree LaSongState(const juce::ValueTree& voice, int noteNumber, std::optional<bool> excitation) {
  std::unique_ptr<SentryWrapper> noReporter;
  DWSingerWrapper track(nullptr, nullptr, nullptr, nullptr, noReporter, TAG_SINGER_CONFIG, TrackVariant::EFFECT);
  for (int clock : {3840, 4800, 5760}) {
    EXPECT_TRUE(track.GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(clock, 960, "la", static_cast<unsigned long>(noteNumber), 0, 0, false, false, false,
                              false),
        nullptr));
  }
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  track.AddStateInformation(state, false);
  juce::ValueTree config = state.getChildWithName(TAG_SINGER_CONFIG);
  if (excitation) {
    config.setProperty(ATTRIBUTE_EXCITATION, *excitation, nullptr);
  } else {
    config.removeProperty(ATTRIBUTE_EXCITATION, nullptr);
  }
  state.appendChild(voice.createCopy(), nullptr);
  return state;
}

}  // namespace dwtest
