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
#include "bench/dw_edit_figures.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/api/dw_synth_condition.h"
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
// The time a user takes to press play once the host's play head stands at the song's start.
constexpr double STOPPED_SECONDS = 0.5;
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

  // The voice and the en_US data into the engine, set up for the track's excitation mode and output rate as a voice
  // load does, then the song, its notes `semitones` up; what failed, empty when it sings.
  std::string Sing(DemoVoice voice, int semitones = 0) {
    const int steps[] = {60, 62, 64, 65, 67, 69, 71, 69, 67, 65, 64, 62};
    for (int i = 0; i < SONG_NOTES; ++i) {
      score_.note_track_.AddEvent(
          NoteTrack::CreateNote(3840 + 960 * i, 960, "la", steps[i % 12] + semitones, 0, 0, false, false, false, false),
          nullptr);
    }
    return SingTheScore(voice);
  }

  // The host's play head at the song's start after the load, and the time a user takes to start playback: the
  // track's refresh after the load has the engine make the start ahead, and the time lasts until it is made.
  void WaitAtTheSongsStart() {
    play_position_ = static_cast<int>(SONG_START_SECONDS * RATE);
    PrefetchPlayPosition();
    for (int attempt = 0; attempt < 100000000 && !IsPlayPositionPrefetched(); ++attempt) std::this_thread::yield();
  }

 protected:
  // The voice and the en_US data into the engine, set up for the track's excitation mode and output rate as a voice
  // load does, then the track's score as it stands; what failed, empty when it sings.
  std::string SingTheScore(DemoVoice voice) {
#if defined(DW_ENGLISH_DATA)
    const dwsinger2::ISynthesizerCreator* creator = DemoVoiceCreator(voice);
    if (creator == nullptr) return "the demo voice was not built (run scripts/setup)";
    dwsinger2::DWScore engineScore;
    dwsinger2::DWAnalyzedScore analysed;
    if (dwsinger2::DWSingerInternals::Initialize(singer_, *creator, excitation_mode_.load()) != 0) {
      return "the engine refused the voice";
    }
    // A new engine sings at the voice's own rate; the track's voice load sets the track's rate after it, and a
    // host preparing again at the same rate and block size does not prepare the track again.
    if (singer_.SetSamplingFrequency(static_cast<unsigned long>(sampling_frequency_.load())) != 0) {
      return "the engine refused the track's rate";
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
};

// A track of the song outside any processor, rendered offline as an export renders it, at the host's rate.
class OfflineSinger : public DemoSinger {
 public:
  explicit OfflineSinger(std::unique_ptr<SentryWrapper>& reporter) : DemoSinger(reporter, TrackVariant::PLUGIN) {}

  // The whole song, its notes `semitones` up, from its time 0, the host's sample 0; empty when it failed.
  std::vector<double> Render(DemoVoice voice, int semitones = 0) {
    std::vector<double> samples;
    if (!Sing(voice, semitones).empty() || singer_.SetSamplingFrequency(static_cast<unsigned long>(RATE)) != 0) {
      return samples;
    }
    dwsinger2::DWSynthCondition condition;
    condition.SetWaveformBuffer(samples);
    if (singer_.Synthesize(condition, false) != 0) samples.clear();
    return samples;
  }
};

// The offline render of the song with a demo voice, its notes `semitones` up; empty when it failed.
inline std::vector<double> OfflineRender(DemoVoice voice, int semitones = 0) {
  std::unique_ptr<SentryWrapper> reporter;
  OfflineSinger singer(reporter);
  return singer.Render(voice, semitones);
}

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

// Plays passes of BLOCKS blocks of `size` samples from the song's start, the host playing, one block per period as
// a device calls them and at a device thread's priority where the system allows it (DevicePriority), so that the
// engine's workers have the time they have in a host: `block` renders the block at a position into the buffer on
// the calling thread, the audio thread; `poll` is the message thread's timer turn after it, not timed. Reports the
// budget and the blocks' figures over all passes (BlockLog: wall-clock and CPU time, faults, involuntary switches),
// the audio thread's heap allocations per block, its blocking lock acquisitions per block (mean and most), the
// blocks that came out silent where the song sings and the longest run of zeros such a block ended in.
class BlockPasses {
 public:
  using Render = std::function<void(juce::AudioBuffer<float>&, std::int64_t)>;

  BlockPasses(int size, int passes) : size_(size), buffer_(2, size), log_(BLOCKS * passes) {}

  // One pass on the calling thread; with `figures`, each block's first channel and times go into them.
  void PlayPass(const Render& block, const std::function<void()>& poll, EditPassFigures* figures = nullptr) {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(size_ / RATE));
    const DevicePriority priority;
    priority_applied_ = priority.Applied();
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < BLOCKS; ++i) {
      const std::int64_t start = BlockStart(i, size_);
      buffer_.clear();
      const dwtest::AllocationCounter counter;
      const dwtest::BlockingLockCounter locked;
      const ThreadUsage before = ThreadUsage::Now();
      const auto begin = std::chrono::steady_clock::now();
      block(buffer_, start);
      const auto end = std::chrono::steady_clock::now();
      const std::chrono::duration<double, std::milli> took = end - begin;
      log_.Add(static_cast<int>(log_.Size()), took.count(), ThreadUsage::Now() - before);
      allocations_ += counter.Calls();
      locks_ += locked.Calls();
      most_locks_ = std::max(most_locks_, locked.Calls());
      if (Sings(start, size_)) {
        if (buffer_.getMagnitude(0, 0, size_) == 0.0f) ++silent_;
        longest_zero_tail_ = std::max(longest_zero_tail_, ZeroTail());
      }
      if (figures != nullptr) {
        figures->AddBlock(static_cast<std::uint64_t>(start), buffer_.getReadPointer(0),
                          static_cast<std::size_t>(size_), begin, end);
      }
      poll();
      due += period;
      std::this_thread::sleep_until(due);
    }
  }

  void Report(benchmark::State& state) const {
    const auto count = static_cast<double>(std::max<size_t>(log_.Size(), 1));
    state.counters["budget_ms"] = 1000.0 * size_ / RATE;
    log_.Report(state);
    state.counters["real_time_priority"] = priority_applied_ ? 1 : 0;
    state.counters["allocations_per_block"] = static_cast<double>(allocations_) / count;
    state.counters["locks_per_block"] = static_cast<double>(locks_) / count;
    state.counters["max_locks_per_block"] = static_cast<double>(most_locks_);
    state.counters["silent_blocks"] = silent_;
    state.counters["longest_zero_tail"] = longest_zero_tail_;
  }

 private:
  // The exact zeros the last block's first channel ends in: a track rendering at another rate than the host's
  // leaves the end of each block unfilled.
  int ZeroTail() const {
    const float* samples = buffer_.getReadPointer(0);
    int zeros = 0;
    while (zeros < size_ && samples[size_ - 1 - zeros] == 0.0f) ++zeros;
    return zeros;
  }

  const int size_;
  juce::AudioBuffer<float> buffer_;
  BlockLog log_;
  bool priority_applied_ = false;
  std::size_t allocations_ = 0;
  std::size_t locks_ = 0;
  std::size_t most_locks_ = 0;
  int silent_ = 0;
  int longest_zero_tail_ = 0;  // over the blocks where the song sings
};

// One pass of BlockPasses on the calling thread, the first play after the song's load.
inline void MeasureBlocks(benchmark::State& state, int size,
                          const std::function<void(juce::AudioBuffer<float>&, std::int64_t)>& block,
                          const std::function<void()>& poll) {
  BlockPasses passes(size, 1);
  for (auto _ : state) passes.PlayPass(block, poll);
  passes.Report(state);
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

// Moves the note at `index` `semitones` up through the track's note edit, as the note editor does; false when there
// is no such note.
inline bool RaiseNote(Singer& singer, int index, int semitones = 1) {
  juce::ValueTree note = singer.GetScore().note_track_.CreateCopyOfEvent(index);
  if (!note.isValid()) return false;
  const int pitch = static_cast<int>(note[ATTRIBUTE_PITCH_OCTAVE]) * 12 +
                    static_cast<int>(note[ATTRIBUTE_PITCH_STEP]) + semitones;
  note.setProperty(ATTRIBUTE_PITCH_STEP, pitch % 12, nullptr);
  note.setProperty(ATTRIBUTE_PITCH_OCTAVE, pitch / 12, nullptr);
  singer.ChangeNotes({index}, {note});
  return true;
}

// The song as the offline render sings it before and after a pass's edits (every note a semitone up), for the
// lost blocks and, when `heard` holds, how soon the edits were heard.
struct EditReferences {
  std::vector<double> song;
  std::vector<double> raised;
  bool heard = true;
};

// The host stopped for STOPPED_SECONDS, the time a user takes to press play once the play head is at the song's
// start: `stopped` renders a block there per device period, as hosts and devices do while the transport stands.
inline void StandStopped(int size, const std::function<void(juce::AudioBuffer<float>&)>& stopped) {
  juce::AudioBuffer<float> buffer(2, size);
  const auto period =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(size / RATE));
  auto due = std::chrono::steady_clock::now();
  for (int i = 0; i < static_cast<int>(STOPPED_SECONDS * RATE) / size; ++i) {
    buffer.clear();
    stopped(buffer);
    std::this_thread::sleep_until(due += period);
  }
}

// EditPasses() passes of BlockPasses with the blocks on an audio thread of their own, as a host's device calls
// them; the calling thread is the message thread. Before each pass `rewind` puts the host back at the song's
// start and the track makes it ahead (a user stopping, going back and playing again); in the pass `poll` is the
// editor's timer turn, run between asks, and at each half second of the song, once the sounding note has settled on
// its pitch, the message thread moves that note a semitone through the track's note edit, as the note editor does:
// up in the first pass, down again in the next, and so on; an edit still under way takes the latest ask after it.
// Adds the edits made, the silent sung blocks (silent_sung_blocks, all passes) and, apart, those that began while
// an edit was under way, and the figures of EditPassFigures against `references`.
inline void MeasureEditedBlocks(benchmark::State& state, int size, Singer& singer, const BlockPasses::Render& block,
                                const std::function<void()>& poll, const std::function<void()>& rewind,
                                const EditReferences& references) {
  const int passes = EditPasses();
  const auto half = static_cast<std::int64_t>(RATE / 2);
  const auto first = static_cast<std::int64_t>(SONG_START_SECONDS * RATE);
  const auto settle = static_cast<std::int64_t>(RATE / 10);
  BlockPasses played(size, passes);
  EditPassFigures figures(BLOCKS, static_cast<std::size_t>(size));
  int edits = 0;
  std::atomic<int> silent_while_changing{0};
  for (auto _ : state) {
    for (int pass = 0; pass < passes; ++pass) {
      const int semitones = pass % 2 == 0 ? 1 : -1;
      rewind();
      figures.BeginPass();
      std::mutex mutex;
      std::condition_variable asked;
      int wanted = -1;    // guarded by mutex
      bool done = false;  // guarded by mutex
      std::int64_t next = 0;
      std::atomic<bool> changing{false};
      std::thread audio([&] {
        played.PlayPass(
            [&](juce::AudioBuffer<float>& buffer, std::int64_t start) {
              const bool changed = changing.load(std::memory_order_acquire);
              block(buffer, start);
              next = start + size;
              if ((changed || changing.load(std::memory_order_acquire)) && Sings(start, size) &&
                  buffer.getMagnitude(0, 0, size) == 0.0f) {
                silent_while_changing.fetch_add(1, std::memory_order_relaxed);
              }
            },
            [&] {
              // The settling point of a note within the block just played.
              const std::int64_t into = next - first - settle;
              if (into < 0 || (into >= size && into / half == (into - size) / half)) return;
              {
                const std::lock_guard lock(mutex);
                wanted = static_cast<int>(into / half);
              }
              asked.notify_one();
            },
            &figures);
        {
          const std::lock_guard lock(mutex);
          done = true;
        }
        asked.notify_one();
      });
      for (;;) {
        int index = -1;
        {
          // Between asks the editor's timer delivers what the blocks published.
          std::unique_lock lock(mutex);
          const bool woken = asked.wait_for(lock, std::chrono::milliseconds(10), [&] { return done || wanted >= 0; });
          if (woken && wanted < 0) break;
          index = std::exchange(wanted, -1);
        }
        poll();
        if (index < 0) continue;
        const auto note_start = static_cast<std::uint64_t>(first + index * half);
        changing.store(true, std::memory_order_release);
        const auto called = std::chrono::steady_clock::now();
        if (RaiseNote(singer, index, semitones)) {
          ++edits;
          figures.AddEdit(called, note_start, note_start + static_cast<std::uint64_t>(half));
        }
        changing.store(false, std::memory_order_release);
      }
      audio.join();
      const bool up = semitones > 0;
      if (references.heard) {
        figures.EndPass(references.song, up ? &references.song : &references.raised,
                        up ? &references.raised : &references.song);
      } else {
        figures.EndPass(references.song);
      }
    }
  }
  played.Report(state);
  figures.Report(state);
  state.counters["edits"] = edits;
  state.counters["silent_sung_blocks"] = state.counters["silent_blocks"];
  state.counters["silent_blocks_while_changing"] = silent_while_changing.load();
}

// MeasureEditedBlocks over a plug-in's processBlock, each block played as a host's wrapper plays a track: not at
// all, silent, while the processor is suspended; the host's play head at each block's start, and `notices` polled
// as the editor's timer would. A pass begins with the host stopped at the song's start for STOPPED_SECONDS, its
// blocks coming at the device's pace, and the track making it ahead.
inline void MeasureEditedProcessorBlocks(benchmark::State& state, int size, juce::AudioProcessor& processor,
                                         DemoSinger& singer, ProcessorCommandIDBroadcaster& notices,
                                         const EditReferences& references) {
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::MidiBuffer midi;
  MeasureEditedBlocks(
      state, size, singer,
      [&](juce::AudioBuffer<float>& buffer, std::int64_t start) {
        head.Set(true, start, RATE);
        if (!processor.isSuspended()) processor.processBlock(buffer, midi);
      },
      [&] { notices.DeliverPublishedCommands(); },
      [&] {
        head.Set(false, BlockStart(0, size), RATE);
        StandStopped(size, [&](juce::AudioBuffer<float>& stopped) {
          if (!processor.isSuspended()) processor.processBlock(stopped, midi);
        });
        notices.DeliverPublishedCommands();
        singer.WaitAtTheSongsStart();
      },
      references);
  processor.setPlayHead(nullptr);
}

}  // namespace dwbench
