// One host block of the instrument at 48 kHz, 64 and 512 samples, while the host plays: a frozen track read from
// its mapped WAV, and a track rendered by the fake engine. Mean and longest block, and allocations per block on
// the audio thread (the goal is none). The fake engine records every call it gets, so the second track's count
// includes the fake's own records; the frozen track's is the processor's alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/services/config.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "plugin/processor/singer_plugin_processor.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_scripted_play_head.h"

namespace {

constexpr double RATE = 48000.0;
constexpr std::int64_t SONG_SAMPLES = static_cast<std::int64_t>(8.0 * RATE);

// A track whose engine objects the benchmark sets up.
class BenchSinger : public Singer {
 public:
  explicit BenchSinger(std::unique_ptr<SentryWrapper>& reporter)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, TrackVariant::PLUGIN) {}

  // A fake voice singing eight quarter notes after the first measure.
  void Sing() {
    for (int i = 0; i < 8; ++i) {
      const int clock = 3840 + 960 * i;
      score_.note_track_.AddEvent(NoteTrack::CreateNote(clock, 960, "la", 60, 0, 0, false, false, false, false),
                                  nullptr);
    }
    const juce::TemporaryFile file(".voice");
    file.getFile().replaceWithText("voice");
    if (neural_voice_.Load(file.getFile().getFullPathName().toStdString(), {}) != 0 ||
        singer_.Initialize(neural_voice_, false) != 0 || analyzer_.Load("en_US", "", "") != 0) {
      std::abort();
    }
    is_analyzer_valid_ = true;
    voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
    dwsinger2::DWScore engineScore;
    dwsinger2::DWAnalyzedScore analysed;
    if (!score_.CopyToDWScore(engineScore, juce::ValueTree(), false, false) ||
        analyzer_.Analyze(engineScore, analysed) != 0 || singer_.SetScore(analysed) != 0) {
      std::abort();
    }
    analysed.GetPhonemeSequence(phoneme_sequence_, false);
  }

  // Frozen on a WAV of the whole song in the freeze folder.
  void Freeze() {
    const juce::File wav = DEFAULT_FREEZE_FILE_DIR().getChildFile("bench.wav");
    DEFAULT_FREEZE_FILE_DIR().createDirectory();
    {
      std::vector<float> samples(static_cast<size_t>(SONG_SAMPLES), 0.25f);
      juce::WavAudioFormat format;
      std::unique_ptr<juce::AudioFormatWriter> writer(
          format.createWriterFor(new juce::FileOutputStream(wav), RATE, 1, 16, {}, 0));
      const float* channels[] = {samples.data()};
      if (writer == nullptr || !writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()))) {
        std::abort();
      }
    }
    freeze_file_path_ = wav.getFullPathName();
    if (!MapFreezeFile()) std::abort();
  }
};

void BM_ProcessBlock(benchmark::State& state, bool frozen) {
  const int block = static_cast<int>(state.range(0));
  BenchSinger* singer = nullptr;
  SingerPluginProcessor processor(
      [](const juce::String&, std::unique_ptr<juce::FileLogger>) { return std::unique_ptr<SentryWrapper>(); },
      [&singer](std::unique_ptr<SentryWrapper>& reporter) {
        auto made = std::make_unique<BenchSinger>(reporter);
        singer = made.get();
        return made;
      });
  singer->Sing();
  processor.setRateAndBufferSizeDetails(RATE, block);
  processor.prepareToPlay(RATE, block);
  if (frozen) singer->Freeze();
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::AudioBuffer<float> buffer(2, block);
  juce::MidiBuffer midi;
  // The host's start: the play state, the engine's curves and the first block's allocations settle here.
  head.Set(true, 0);
  processor.processBlock(buffer, midi);

  std::int64_t position = block;
  double totalMs = 0.0;
  double maxMs = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    head.Set(true, position);
    const dwtest::AllocationCounter counter;
    const auto start = std::chrono::steady_clock::now();
    processor.processBlock(buffer, midi);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    allocations += counter.Calls();
    totalMs += took.count();
    maxMs = std::max(maxMs, took.count());
    benchmark::DoNotOptimize(buffer.getReadPointer(0));
    position += block;
    if (position + block > SONG_SAMPLES) position = 0;
  }
  state.counters["mean_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
  state.counters["max_ms"] = maxMs;
  state.counters["allocations_per_block"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["budget_ms"] = 1000.0 * block / RATE;
  processor.releaseResources();
  DEFAULT_FREEZE_FILE_DIR().getChildFile("bench.wav").deleteFile();
}

BENCHMARK_CAPTURE(BM_ProcessBlock, frozen, true)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProcessBlock, fake_engine, false)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
