// What a singer track costs the process: a first and then a second instance, each holding its voice, the
// en_US data and a singer as the application's wrapper does, load the same demo voice and sing a short song.
// Counters: resident memory (RSS and PSS, MB) and threads each instance adds, and for the first instance what
// each step adds (voice, lexicons, singer, song). And the cost of sharing: 2 and 8 singers singing the 30 s song at
// once on one shared voice against each on a voice of its own (a copy of the file elsewhere), in wall time. And
// the threads each further instance adds, with 8 instances in one process.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/foundation/dw_worker_pool.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_sung_song.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_thread_count.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

// The process's resident memory in MB and its thread count, freed heap given back first.
struct Footprint {
  double rss_mb = 0.0;
  double pss_mb = 0.0;
  double threads = 0.0;

  static Footprint Now() {
    malloc_trim(0);
    Footprint now;
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string key; rollup >> key;) {
      double kb = 0.0;
      if (key == "Rss:" && rollup >> kb) now.rss_mb = kb / 1024.0;
      if (key == "Pss:" && rollup >> kb) now.pss_mb = kb / 1024.0;
    }
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
      if (key == "Threads:") status >> now.threads;
    }
    return now;
  }
};

void Report(benchmark::State& state, const std::string& name, const Footprint& before, const Footprint& after) {
  state.counters[name + "_rss_mb"] = after.rss_mb - before.rss_mb;
  state.counters[name + "_pss_mb"] = after.pss_mb - before.pss_mb;
  state.counters[name + "_threads"] = after.threads - before.threads;
}

enum class Kind { HMM, NEURAL };

// One track's engine objects, as the wrapper holds them.
struct Instance {
  DWVoiceSet hmm;
  DWNeuralVoice neural;
  DWAnalyzer analyzer;
  DWSinger singer;
  std::vector<double> samples;

  bool LoadVoice(Kind kind) {
    if (kind == Kind::HMM) return hmm.Load({DW_SINGING_HMM_VOICE}) == 0;
    const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
    return neural.Load(DW_SINGING_NEURAL_VOICE, {folder}) == 0;
  }
  bool LoadLexicons() { return analyzer.Load("en_US", DW_ENGLISH_DATA, "") == 0; }
  bool Initialize(Kind kind) {
    return (kind == Kind::HMM ? singer.Initialize(hmm) : singer.Initialize(neural, false)) == 0 &&
           singer.SetSamplingFrequency(dwtest::SONG_RATE) == 0;
  }
  bool Sing() {
    const std::string song = dwtest::ShortSong({{"la", "C", 0, 4, 261.63},
                                                {"la", "D", 0, 4, 293.66},
                                                {"la", "E", 0, 4, 329.63},
                                                {"la", "F", 0, 4, 349.23}});
    DWScore score;
    DWAnalyzedScore analyzed;
    DWSynthCondition condition;
    condition.SetWaveformBuffer(samples);
    return score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(song.data()), song.size()) == 0 &&
           analyzer.Analyze(score, analyzed) == 0 && singer.SetScore(analyzed) == 0 &&
           singer.Synthesize(condition, false) == 0 && !samples.empty();
  }
};

void BM_InstanceMemory(benchmark::State& state, Kind kind) {
  for (auto _ : state) {
    const Footprint start = Footprint::Now();
    auto first = std::make_unique<Instance>();
    if (!first->LoadVoice(kind)) return state.SkipWithError("the demo voice did not load (run scripts/setup)");
    const Footprint voiced = Footprint::Now();
    if (!first->LoadLexicons()) return state.SkipWithError("the en_US data did not load");
    const Footprint lexicons = Footprint::Now();
    if (!first->Initialize(kind)) return state.SkipWithError("the singer refused the voice");
    const Footprint initialized = Footprint::Now();
    if (!first->Sing()) return state.SkipWithError("the first instance did not sing");
    const Footprint sung = Footprint::Now();

    auto second = std::make_unique<Instance>();
    if (!second->LoadVoice(kind) || !second->LoadLexicons() || !second->Initialize(kind) || !second->Sing()) {
      return state.SkipWithError("the second instance did not sing");
    }
    const Footprint both = Footprint::Now();

    Report(state, "first", start, sung);
    Report(state, "second", sung, both);
    Report(state, "first_voice", start, voiced);
    Report(state, "first_lexicons", voiced, lexicons);
    Report(state, "first_singer", lexicons, initialized);
    Report(state, "first_song", initialized, sung);
    second.reset();
    first.reset();
  }
}

BENCHMARK_CAPTURE(BM_InstanceMemory, hmm, Kind::HMM)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstanceMemory, neural, Kind::NEURAL)->Iterations(1)->Unit(benchmark::kMillisecond);

// Threads a track adds to the process: `count` instances made one after another, each singing before the next is
// made; the first brings the shared workers, each further one only its own threads.
void BM_ThreadsPerInstance(benchmark::State& state, Kind kind) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<std::size_t> threads{dwtest::CountProcessThreads()};
    for (std::size_t i = 0; i < count; ++i) {
      Instance& instance = *instances.emplace_back(std::make_unique<Instance>());
      if (!instance.LoadVoice(kind) || !instance.LoadLexicons() || !instance.Initialize(kind) || !instance.Sing()) {
        return state.SkipWithError("an instance did not sing (run scripts/setup)");
      }
      threads.push_back(dwtest::CountProcessThreads());
    }
    state.counters["pool_workers"] = static_cast<double>(WorkerPool::RunningWorkerCount());
    state.counters["first_threads"] = static_cast<double>(threads[1] - threads[0]);
    if (count > 1) {
      state.counters["further_threads_each"] =
          static_cast<double>(threads[count] - threads[1]) / static_cast<double>(count - 1);
      std::size_t most = 0;
      for (std::size_t i = 2; i <= count; ++i) most = std::max(most, threads[i] - threads[i - 1]);
      state.counters["further_threads_most"] = static_cast<double>(most);
    }
    instances.clear();
    state.counters["threads_left"] = static_cast<double>(dwtest::CountProcessThreads() - threads[0]);
  }
}

BENCHMARK_CAPTURE(BM_ThreadsPerInstance, hmm, Kind::HMM)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThreadsPerInstance, neural, Kind::NEURAL)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

// Singers singing the 30 s song at once, all on one voice (shared: 1) or each on a voice of its own (0).
void BM_SingersAtOnce(benchmark::State& state, Kind kind) {
  const dwtest::TempDir copies;
  const std::filesystem::path original = kind == Kind::HMM ? DW_SINGING_HMM_VOICE : DW_SINGING_NEURAL_VOICE;
  const std::string folder = original.parent_path().string();
  const auto count = static_cast<std::size_t>(state.range(1));
  std::vector<std::unique_ptr<Instance>> singers;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      std::filesystem::path path = original;
      if (state.range(0) == 0 && i > 0) {
        path = copies.Path() / (std::to_string(i) + original.filename().string());
        std::filesystem::copy_file(original, path);
      }
      Instance& singer = *singers.emplace_back(std::make_unique<Instance>());
      dwtest::PrepareSong(singer.singer, dwtest::LongSong(), DW_ENGLISH_DATA, [&](DWSinger& s) {
        if (kind == Kind::HMM) return singer.hmm.Load({path.string()}) != 0 ? 2ul : s.Initialize(singer.hmm);
        return singer.neural.Load(path.string(), {folder}) != 0 ? 2ul : s.Initialize(singer.neural, false);
      });
    }
  } catch (const std::runtime_error& e) {
    return state.SkipWithError(e.what());
  }
  const auto sing = [](Instance& singer) {
    singer.singer.ReleaseCache();
    try {
      singer.samples = dwtest::SingSong(singer.singer);
    } catch (const std::runtime_error&) {
      singer.samples.clear();
    }
  };
  for (auto _ : state) {
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < count; ++i) others.emplace_back(sing, std::ref(*singers[i]));
    sing(*singers[0]);
    for (std::thread& other : others) other.join();
    for (const auto& singer : singers) {
      if (singer->samples.empty()) return state.SkipWithError("a singer failed");
    }
  }
}

BENCHMARK_CAPTURE(BM_SingersAtOnce, hmm, Kind::HMM)
    ->ArgNames({"shared", "singers"})->ArgsProduct({{0, 1}, {2, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SingersAtOnce, neural, Kind::NEURAL)
    ->ArgNames({"shared", "singers"})->ArgsProduct({{0, 1}, {2, 8}})->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace
}  // namespace dwsinger2
