#pragma once

// What the hosts' block benchmarks share: a track singing a 30-note song with a demo voice of the build's data
// on the real engine, and the per-block figures of 2,000 blocks at 48 kHz against the block's budget.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/track/processor_command_ids.h"
#include "app/wrapper/singer.h"
#include "bench/dw_block_figures.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "engine/synthesis/voice/dw_voice_set.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_scripted_play_head.h"

namespace dwbench {

constexpr double RATE = 48000.0;
constexpr int BLOCKS = 2000;
constexpr int SONG_NOTES = 30;
// The song: a measure of rest, then quarter notes at 120 from 2 s on.
constexpr double SONG_START_SECONDS = 2.0;
constexpr double SONG_END_SECONDS = SONG_START_SECONDS + 0.5 * SONG_NOTES;
// Blocks this far inside the sung span must not be silent.
constexpr double SUNG_MARGIN_SECONDS = 0.1;

enum class DemoVoice { HMM, NEURAL };

// The demo voices, loaded once per process; null when the build has not made them.
inline const dwsinger2::ISynthesizerCreator* DemoVoiceCreator(DemoVoice voice) {
#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE)
  if (voice == DemoVoice::HMM) {
    static const std::unique_ptr<dwsinger2::VoiceSet> hmm = [] {
      auto set = std::make_unique<dwsinger2::VoiceSet>();
      return set->Load({DW_SINGING_HMM_VOICE}) == dwsinger2::StatusCode::CODE_SUCCESS ? std::move(set) : nullptr;
    }();
    return hmm.get();
  }
  static const std::unique_ptr<dwsinger2::NeuralVoice> neural = [] {
    auto loaded = std::make_unique<dwsinger2::NeuralVoice>();
    const std::string folder = juce::File(DW_SINGING_NEURAL_VOICE).getParentDirectory().getFullPathName().toStdString();
    return loaded->Load(DW_SINGING_NEURAL_VOICE, {folder}) == dwsinger2::StatusCode::CODE_SUCCESS ? std::move(loaded)
                                                                                                 : nullptr;
  }();
  return neural.get();
#else
  (void)voice;
  return nullptr;
#endif
}

// A track whose engine sings the 30-note song with a demo voice.
class DemoSinger : public Singer {
 public:
  DemoSinger(std::unique_ptr<SentryWrapper>& reporter, TrackVariant variant)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, variant) {}

  // The voice and the en_US data into the engine, set up for the track's excitation mode as a voice load does,
  // then the song; what failed, empty when it sings.
  std::string Sing(DemoVoice voice) {
#if defined(DW_ENGLISH_DATA)
    const dwsinger2::ISynthesizerCreator* creator = DemoVoiceCreator(voice);
    if (creator == nullptr) return "the demo voice was not built (run scripts/setup)";
    const int steps[] = {60, 62, 64, 65, 67, 69, 71, 69, 67, 65, 64, 62};
    for (int i = 0; i < SONG_NOTES; ++i) {
      score_.note_track_.AddEvent(
          NoteTrack::CreateNote(3840 + 960 * i, 960, "la", steps[i % 12], 0, 0, false, false, false, false), nullptr);
    }
    dwsinger2::DWScore engineScore;
    dwsinger2::DWAnalyzedScore analysed;
    if (dwsinger2::DWSingerInternals::Initialize(singer_, *creator, excitation_mode_.load()) != 0) {
      return "the engine refused the voice";
    }
    if (analyzer_.Load("en_US", DW_ENGLISH_DATA, "") != 0) return "the en_US data did not load";
    if (!score_.CopyToDWScore(engineScore, juce::ValueTree(), false, false) ||
        analyzer_.Analyze(engineScore, analysed) != 0 || singer_.SetScore(analysed) != 0) {
      return "the song did not reach the engine";
    }
    analysed.GetPhonemeSequence(phoneme_sequence_, false);
    is_analyzer_valid_ = true;
    voice_language_id_ = SingerConstants::ENGLISH;
    voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
    return {};
#else
    (void)voice;
    return "the en_US data was not built (run scripts/setup)";
#endif
  }

  // The host's play head at the song's start after the load, and the time a user takes to start playback: the
  // track's refresh after the load has the engine make the start ahead, and the time lasts until it is made.
  void WaitAtTheSongsStart() {
    play_position_ = static_cast<int>(SONG_START_SECONDS * RATE);
    PrefetchPlayPosition();
    for (int attempt = 0; attempt < 100000000 && !IsPlayPositionPrefetched(); ++attempt) std::this_thread::yield();
  }
};

// What the editors and the transport's listeners would hear, counted without allocating.
class CountingListener : public ProcessorCommandIDListener {
 public:
  void CommandRecieved(ProcessorCommandIDs::CommandID) override { ++count; }
  int count = 0;
};

// Where block `index` of `size` samples starts, in samples: the song's start onwards.
inline std::int64_t BlockStart(int index, int size) {
  return static_cast<std::int64_t>(SONG_START_SECONDS * RATE) + static_cast<std::int64_t>(index) * size;
}

// Whether the song sings through the whole block starting at `start`.
inline bool Sings(std::int64_t start, int size) {
  const double begin = static_cast<double>(start) / RATE;
  const double end = static_cast<double>(start + size) / RATE;
  return begin >= SONG_START_SECONDS + SUNG_MARGIN_SECONDS && end <= SONG_END_SECONDS - SUNG_MARGIN_SECONDS;
}

// Times BLOCKS blocks of `size` samples from the song's start, the host playing, one block per period as a
// device calls them and at a device thread's priority where the system allows it (DevicePriority), so that the
// engine's workers have the time they have in a host: `block` renders the block at a position into the buffer on
// the calling thread, the audio thread; `poll` is the message thread's timer turn after it, not timed. Reports the
// budget and the blocks' figures (BlockLog: wall-clock and CPU time, faults, involuntary switches), the audio
// thread's heap allocations per block, its blocking lock acquisitions per block (mean and most), and the blocks
// that came out silent where the song sings. The first block is the first play after the song's load.
inline void MeasureBlocks(benchmark::State& state, int size,
                          const std::function<void(juce::AudioBuffer<float>&, std::int64_t)>& block,
                          const std::function<void()>& poll) {
  juce::AudioBuffer<float> buffer(2, size);
  BlockLog log(BLOCKS);
  std::size_t allocations = 0;
  std::size_t locks = 0;
  std::size_t most_locks = 0;
  int silent = 0;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(size / RATE));
  const DevicePriority priority;
  for (auto _ : state) {
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < BLOCKS; ++i) {
      const std::int64_t start = BlockStart(i, size);
      buffer.clear();
      const dwtest::AllocationCounter counter;
      const dwtest::BlockingLockCounter locked;
      const ThreadUsage before = ThreadUsage::Now();
      const auto begin = std::chrono::steady_clock::now();
      block(buffer, start);
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
      log.Add(i, took.count(), ThreadUsage::Now() - before);
      allocations += counter.Calls();
      locks += locked.Calls();
      most_locks = std::max(most_locks, locked.Calls());
      if (Sings(start, size) && buffer.getMagnitude(0, 0, size) == 0.0f) ++silent;
      poll();
      due += period;
      std::this_thread::sleep_until(due);
    }
  }
  const auto count = static_cast<double>(std::max<size_t>(log.Size(), 1));
  state.counters["budget_ms"] = 1000.0 * size / RATE;
  log.Report(state);
  priority.Report(state);
  state.counters["allocations_per_block"] = static_cast<double>(allocations) / count;
  state.counters["locks_per_block"] = static_cast<double>(locks) / count;
  state.counters["max_locks_per_block"] = static_cast<double>(most_locks);
  state.counters["silent_blocks"] = silent;
}

// MeasureBlocks over a plug-in's processBlock, the host's play head at each block's start, and `notices` polled
// after each block as an editor's timer would. `input`, when given, fills the host's audio into the cleared buffer
// before each block.
inline void MeasureProcessorBlocks(benchmark::State& state, int size, juce::AudioProcessor& processor,
                                   ProcessorCommandIDBroadcaster& notices,
                                   const std::function<void(juce::AudioBuffer<float>&, std::int64_t)>& input = {}) {
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::MidiBuffer midi;
  MeasureBlocks(
      state, size,
      [&](juce::AudioBuffer<float>& buffer, std::int64_t start) {
        head.Set(true, start, RATE);
        if (input) input(buffer, start);
        processor.processBlock(buffer, midi);
      },
      [&] { notices.DeliverPublishedCommands(); });
  processor.setPlayHead(nullptr);
}

// Moves the note at `index` up a semitone through the track's note edit, as the note editor does; false when there
// is no such note.
inline bool RaiseNote(Singer& singer, int index) {
  juce::ValueTree note = singer.GetScore().note_track_.CreateCopyOfEvent(index);
  if (!note.isValid()) return false;
  const int pitch =
      static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) * 12 + static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + 1;
  note.setProperty(ATTRIBUTE_PITCH_STEP, pitch % 12, nullptr);
  note.setProperty(ATTRIBUTE_PITCH_OCTAVE, pitch / 12, nullptr);
  singer.ChangeNotes({index}, {note});
  return true;
}

// MeasureProcessorBlocks with the blocks on an audio thread of their own, each played as a host's wrapper plays a
// track: not at all, silent, while the processor is suspended. The calling thread is the message thread: its timer
// delivers what the blocks published, and at each half second of the song it moves the note after the one sung up
// a semitone through the track's note edit, as the note editor does; an edit still under way takes the later ask
// after it. Adds the edits made, the silent sung blocks and, apart, those that began while an edit was under way.
inline void MeasureEditedProcessorBlocks(benchmark::State& state, int size, juce::AudioProcessor& processor,
                                         Singer& singer, ProcessorCommandIDBroadcaster& notices) {
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::MidiBuffer midi;
  const auto half = static_cast<std::int64_t>(RATE / 2);
  const auto first = static_cast<std::int64_t>(SONG_START_SECONDS * RATE);
  std::mutex mutex;
  std::condition_variable asked;
  int wanted = -1;    // guarded by mutex
  bool done = false;  // guarded by mutex
  std::int64_t next = 0;
  std::atomic<bool> changing{false};
  int silent_while_changing = 0;  // audio thread until it is joined
  std::thread audio([&] {
    MeasureBlocks(
        state, size,
        [&](juce::AudioBuffer<float>& buffer, std::int64_t start) {
          const bool changed = changing.load(std::memory_order_acquire);
          head.Set(true, start, RATE);
          if (!processor.isSuspended()) processor.processBlock(buffer, midi);
          next = start + size;
          if ((changed || changing.load(std::memory_order_acquire)) && Sings(start, size) &&
              buffer.getMagnitude(0, 0, size) == 0.0f) {
            ++silent_while_changing;
          }
        },
        [&] {
          if (next <= first || (next - first) / half == (next - size - first) / half) return;
          {
            const std::lock_guard lock(mutex);
            wanted = static_cast<int>((next - first) / half) + 1;
          }
          asked.notify_one();
        });
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    asked.notify_one();
  });
  int edits = 0;
  for (;;) {
    int index = -1;
    {
      // Between asks the editor's timer delivers what the blocks published.
      std::unique_lock lock(mutex);
      const bool woken = asked.wait_for(lock, std::chrono::milliseconds(10), [&] { return done || wanted >= 0; });
      if (woken && wanted < 0) break;
      index = std::exchange(wanted, -1);
    }
    notices.DeliverPublishedCommands();
    if (index < 0) continue;
    changing.store(true, std::memory_order_release);
    if (RaiseNote(singer, index)) ++edits;
    changing.store(false, std::memory_order_release);
  }
  audio.join();
  processor.setPlayHead(nullptr);
  state.counters["edits"] = edits;
  state.counters["silent_sung_blocks"] = state.counters["silent_blocks"];
  state.counters["silent_blocks_while_changing"] = silent_while_changing;
}

}  // namespace dwbench
