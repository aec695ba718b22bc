#pragma once

// A host that saves a track's state on a thread of its own while the message thread edits the song as the
// editors do. The three plug-ins' state suites run it over their own tracks.

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/wrapper/catalogue_test_rig.h"
#include "tests/app/wrapper/singer_test_rig.h"

namespace dwtest {

// The record of the installed voice Ann `version` with its file's digest, as the voice picker hands it over.
inline juce::ValueTree InstalledAnnVoice(const juce::String& version) {
  juce::ValueTree voice = AnnVoice(version);
  voice.setProperty(ATTRIBUTE_VOICE_HASH, InstallVoice("a.voice", version)[ATTRIBUTE_VOICE_HASH], nullptr);
  return voice;
}

// The message thread pastes notes, draws a curve and changes the voice (taking `voices` in turn), each edit
// whole before the next, while a host thread saves (`hostSave`) over and over, at least 30 times. Every state the
// host saved is, byte for byte, one the message thread saved (`save`) before or between the edits. The message
// thread's saves, the last one after the last edit.
inline std::vector<juce::MemoryBlock> SaveOnAHostThreadWhileEditing(TestSinger& singer,
                                                                    const std::function<juce::MemoryBlock()>& save,
                                                                    const std::vector<juce::ValueTree>& voices,
                                                                    std::function<juce::MemoryBlock()> hostSave = {}) {
  if (!hostSave) hostSave = save;
  constexpr size_t HOST_SAVES = 30;
  DispatchPendingMessages();
  std::vector<juce::MemoryBlock> whole{save()};
  std::vector<juce::MemoryBlock> saved;  // the host thread's until it is joined
  std::atomic<bool> editing{true};
  std::latch start(2);
  std::thread host([&] {
    start.arrive_and_wait();
    while (editing.load() || saved.size() < HOST_SAVES) saved.push_back(hostSave());
  });
  start.arrive_and_wait();
  const std::function<void(int)> edits[] = {
      [&](int i) { singer.PasteNotes({Note(7680 + 960 * i, 960, i % 2 == 0 ? "lu" : "li")}); },
      [&](int i) {
        EXPECT_TRUE(singer.ChangeFrameParameterInCoarseTicks(7, std::vector<double>(64, 0.125 * (i + 1)), 16 * i));
      },
      [&](int i) { EXPECT_TRUE(singer.Singer::LoadVoice(voices[static_cast<size_t>(i) % voices.size()])); },
  };
  for (int i = 0; i < 4; ++i) {
    for (const auto& edit : edits) {
      edit(i);
      // A new voice is checked on a thread of its own, whose verdict the message thread takes.
      if (singer.voice_hash_check_thread_ != nullptr) singer.voice_hash_check_thread_->waitForThreadToExit(-1);
      DispatchPendingMessages();
      whole.push_back(save());
    }
  }
  editing = false;
  host.join();
  EXPECT_GE(saved.size(), HOST_SAVES);
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "host save " << i);
    EXPECT_TRUE(std::find(whole.begin(), whole.end(), saved[i]) != whole.end())
        << "a state the message thread never saved whole";
  }
  return whole;
}

// A saved state loaded back holds the song, its curves and its settings as they were saved; the voice record
// is the catalogue's own.
inline void ExpectSameTrack(const juce::ValueTree& loaded, const juce::ValueTree& saved) {
  ASSERT_TRUE(saved.isValid());
  EXPECT_EQ(loaded.getNumChildren(), saved.getNumChildren());
  for (const juce::ValueTree& element : saved) {
    SCOPED_TRACE(element.getType().toString());
    const juce::ValueTree counterpart = loaded.getChildWithName(element.getType());
    if (element.hasType(TAG_VOICE_INFORMATION)) {
      EXPECT_EQ(counterpart[ATTRIBUTE_VOICE_VERSION], element[ATTRIBUTE_VOICE_VERSION]);
    } else {
      EXPECT_TRUE(counterpart.isEquivalentTo(element));
    }
  }
}

}  // namespace dwtest
