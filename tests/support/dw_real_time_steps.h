#pragma once

// The loop of a host's real-time test, shared by the instrument, the two effects and the standalone: what the host
// or the user does, then a few blocks on an audio thread of their own, none of which may allocate, wait on a lock,
// post a message, write or read a file or tell a listener anything, and none of which may fall silent where the
// song sings.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/dw_fake_engine.h"
#include "tests/support/dw_lock_counter.h"

namespace dwtest {

// How the track of a real-time test sings: from its frozen file, or live from the fake engine on each block.
enum class RealTimeSinging { FROZEN, LIVE };

inline std::string RealTimeSingingName(const ::testing::TestParamInfo<RealTimeSinging>& info) {
  return info.param == RealTimeSinging::FROZEN ? "Frozen" : "Live";
}

// One thing the host or the user does between blocks ("host seeks", "preview key down").
struct RealTimeStep {
  const char* name;
  std::function<void()> act;
  // Whether the song sings on where it is played; false for a step after which the track checks its voice again
  // (a voice loaded, a state restored).
  bool keeps_singing = true;
};

// What one host block did on the audio thread and what it played.
struct RealTimeBlock {
  AudioThreadWork work;
  // Commands and play notices a listener heard during the block itself, not from the message thread's poll.
  std::size_t told = 0;
  // Whether the song sings over the whole block: the transport plays it inside the span the song's notes cover.
  bool sings = false;
  // The block's first channel.
  std::vector<float> sound;
};

// A block that sings holds no run of exact zeros this long (the fake engine's ramp and a frozen file's samples
// touch zero at most once in a row).
inline constexpr std::size_t SILENT_RUN = 32;

// The samples [begin, end) of a song's timeline where its notes sing.
struct SungSpan {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool Covers(std::int64_t from, int length) const { return from >= begin && from + length <= end; }
};

// The longest run of exact zeros in `sound`.
inline std::size_t LongestSilence(const std::vector<float>& sound) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (float sample : sound) {
    run = sample == 0.0f ? run + 1 : 0;
    if (run > longest) longest = run;
  }
  return longest;
}

// Runs `block` on an audio thread of its own (WorkOnAudioThread, JUCE's own locks at `uncounted` left out), which
// the fake engine answers as an engine answers a host's block.
inline AudioThreadWork EngineBlockOnAudioThread(const std::function<void()>& block,
                                                const std::vector<const void*>& uncounted = {}) {
  return WorkOnAudioThread(
      [&block] {
        const FakeEngine::AudioThreadScope audio;
        block();
      },
      uncounted);
}

// The edits of a song while it plays, as its editor makes them on the message thread: `note` in place of the
// song's note at `index`, the edit undone and redone, then `voice` loaded and its check waited for (`wait`, the message
// loop's until a condition holds). `Track` is the song's document.
template <class Track, class Wait>
std::vector<RealTimeStep> SongEditingSteps(Track& track, int index, const auto& note, const auto& voice, Wait wait) {
  return {
      {"note edited", [&track, index, note] { track.ChangeNotes({index}, {note}); }},
      {"edit undone", [&track] { EXPECT_TRUE(track.Undo()); }},
      {"edit redone", [&track] { EXPECT_TRUE(track.Redo()); }},
      {"voice changed", [&track, voice] { EXPECT_TRUE(track.Track::LoadVoice(voice)); }, false},
      {"voice checked", [&track, wait] { wait([&track] { return !track.IsCheckingVoiceHash(); }); }},
  };
}

// For each of `steps` in order: its act, then `blocks` calls of `block`, which plays one host block (through
// EngineBlockOnAudioThread, after the warm-up the test has done), runs the message thread's poll and returns what
// the block did. Across each step's blocks nothing is expected on the audio thread but the block's own work, and a
// block that sings holds no silence; a failure names the step and the block.
inline void ExpectStepsStayRealTime(const std::vector<RealTimeStep>& steps, int blocks,
                                    const std::function<RealTimeBlock()>& block) {
  for (const RealTimeStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    AudioThreadWork work;
    std::size_t told = 0;
    for (int i = 0; i < blocks; ++i) {
      const RealTimeBlock played = block();
      work += played.work;
      told += played.told;
      if (played.sings && step.keeps_singing) {
        EXPECT_LT(LongestSilence(played.sound), SILENT_RUN) << "silent in sung block " << i;
      }
    }
    EXPECT_EQ(work.allocations, 0u) << "allocations on the audio thread";
    EXPECT_EQ(work.blocking_locks, 0u) << "blocking lock acquisitions on the audio thread";
    EXPECT_EQ(work.posts, 0u) << "messages posted from the audio thread";
    EXPECT_EQ(work.file_writes, 0u) << "file writes on the audio thread";
    EXPECT_EQ(work.file_reads, 0u) << "file reads on the audio thread";
    EXPECT_EQ(told, 0u) << "listeners told from the audio thread";
  }
}

// As ExpectStepsStayRealTime for a block that reports only its work and plays nothing the test judges.
inline void ExpectStepsAllocateAndLockNothing(const std::vector<RealTimeStep>& steps, int blocks,
                                              const std::function<AudioThreadWork()>& block) {
  ExpectStepsStayRealTime(steps, blocks, [&block] {
    RealTimeBlock played;
    played.work = block();
    return played;
  });
}

}  // namespace dwtest
