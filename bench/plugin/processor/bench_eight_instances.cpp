// Instances of the instrument singing at once in one process on the real engine, as tracks of one host: 1 and 8
// processors, each with its own track singing the 30-note song with a demo voice, prepared as a host prepares them
// and played from the song's start right after the load (the first play), 2,000 blocks of 256 samples at 48 kHz.
// One device thread calls every instance's processBlock in turn, each with its own play head, once per block period
// as a device calls it, and waits for the next deadline; the message thread's timer turn follows each period.
//
// Counters: the blocks that lost sound where the offline render of the same song sings, per instance (lost_<i>),
// in all (lost_blocks), at the worst instance (lost_worst_instance) and the first of them (first_lost_at_block,
// from 0; -1: none), beside the blocks the offline render sings (sung_blocks): a block is lost when it holds a run
// of at least 64 exact-zero samples over which the offline render is not quiet. The longest processBlock of any
// instance (max_block_ms), the device period's cost for all instances (mean_ms, p99_ms, max_ms and the rest of
// BlockLog's figures), the periods whose cost overran the budget (late_periods), the device thread's heap
// allocations and blocking lock acquisitions per period (mean, and the most locks in one), the processors the
// process may use and the engine's shared workers. On three cores: `taskset -c 0-2 bench_plugin_instances`.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/dw_host_block_bench.h"
#include "engine/foundation/dw_processor_count.h"
#include "engine/foundation/dw_worker_pool.h"
#include "plugin/processor/singer_plugin_processor.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_lock_counter.h"

namespace {

constexpr int BLOCK = 256;

// One instance as a host holds it: the processor, its track and its play head.
struct Instance {
  dwbench::DemoSinger* singer = nullptr;
  std::unique_ptr<SingerPluginProcessor> processor;
  dwtest::ScriptedPlayHead head;
  juce::AudioBuffer<float> buffer{2, BLOCK};
  int lost = 0;
  int first_lost = -1;  // the first lost block's index
  double longest_ms = 0.0;

  Instance() {
    processor = std::make_unique<SingerPluginProcessor>(
        [](const juce::String&, std::unique_ptr<juce::FileLogger>) { return std::unique_ptr<SentryWrapper>(); },
        [this](std::unique_ptr<SentryWrapper>& reporter) {
          auto made = std::make_unique<dwbench::DemoSinger>(reporter, TrackVariant::PLUGIN);
          singer = made.get();
          return made;
        });
  }
};

void BM_EightInstancesSing(benchmark::State& state, dwbench::DemoVoice voice) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<double> offline = dwbench::OfflineRender(voice);
  if (offline.empty()) return state.SkipWithError("the offline render failed (run scripts/setup)");

  std::vector<std::unique_ptr<Instance>> instances;
  for (std::size_t i = 0; i < count; ++i) {
    Instance& instance = *instances.emplace_back(std::make_unique<Instance>());
    // The first preparation applies the instance's empty state; the second gives the sung track its rate.
    instance.processor->setRateAndBufferSizeDetails(dwbench::RATE, BLOCK);
    instance.processor->prepareToPlay(dwbench::RATE, BLOCK);
    const std::string failed = instance.singer->Sing(voice);
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    instance.processor->prepareToPlay(dwbench::RATE, BLOCK);
  }
  // The user starts playback once every track has made its start ahead.
  for (const auto& instance : instances) instance->singer->WaitAtTheSongsStart();
  for (const auto& instance : instances) instance->processor->setPlayHead(&instance->head);

  juce::MidiBuffer midi;
  dwbench::BlockLog log(dwbench::BLOCKS);
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(BLOCK / dwbench::RATE));
  const double budget_ms = 1000.0 * BLOCK / dwbench::RATE;
  int late = 0;
  int sung = 0;
  std::size_t allocations = 0;
  std::size_t locks = 0;
  std::size_t most_locks = 0;
  {
    const dwbench::DevicePriority priority;
    for (auto _ : state) {
      auto due = std::chrono::steady_clock::now();
      for (int b = 0; b < dwbench::BLOCKS; ++b) {
        const std::int64_t start = dwbench::BlockStart(b, BLOCK);
        const dwtest::AllocationCounter allocated;
        const dwtest::BlockingLockCounter locked;
        const dwbench::ThreadUsage before = dwbench::ThreadUsage::Now();
        const auto begun = std::chrono::steady_clock::now();
        for (const auto& instance : instances) {
          instance->buffer.clear();
          instance->head.Set(true, start, dwbench::RATE);
          const auto called = std::chrono::steady_clock::now();
          instance->processor->processBlock(instance->buffer, midi);
          const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - called;
          instance->longest_ms = std::max(instance->longest_ms, took.count());
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begun;
        log.Add(b, took.count(), dwbench::ThreadUsage::Now() - before);
        allocations += allocated.Calls();
        locks += locked.Calls();
        most_locks = std::max(most_locks, locked.Calls());
        if (took.count() > budget_ms) ++late;
        if (dwbench::RmsOver(offline, start, start + BLOCK) > dwbench::SUNG_RMS) ++sung;
        for (const auto& instance : instances) {
          if (!dwbench::LostSound(instance->buffer.getReadPointer(0), BLOCK, start, offline)) continue;
          if (instance->lost++ == 0) instance->first_lost = b;
        }
        for (const auto& instance : instances) instance->processor->DeliverPublishedCommands();
        due += period;
        std::this_thread::sleep_until(due);
      }
    }
    priority.Report(state);
  }
  log.Report(state);
  int lost = 0;
  int worst = 0;
  int first_lost = -1;
  double longest = 0.0;
  for (std::size_t i = 0; i < instances.size(); ++i) {
    state.counters["lost_" + std::to_string(i)] = instances[i]->lost;
    lost += instances[i]->lost;
    worst = std::max(worst, instances[i]->lost);
    longest = std::max(longest, instances[i]->longest_ms);
    const int at = instances[i]->first_lost;
    if (at >= 0 && (first_lost < 0 || at < first_lost)) first_lost = at;
  }
  state.counters["budget_ms"] = budget_ms;
  state.counters["sung_blocks"] = sung;
  state.counters["allocations_per_period"] = static_cast<double>(allocations) / dwbench::BLOCKS;
  state.counters["locks_per_period"] = static_cast<double>(locks) / dwbench::BLOCKS;
  state.counters["max_locks_per_period"] = static_cast<double>(most_locks);
  state.counters["lost_blocks"] = lost;
  state.counters["lost_worst_instance"] = worst;
  state.counters["first_lost_at_block"] = first_lost;
  state.counters["max_block_ms"] = longest;
  state.counters["late_periods"] = late;
  state.counters["usable_processors"] = dwsinger2::UsableProcessorCount();
  state.counters["pool_workers"] = static_cast<double>(dwsinger2::WorkerPool::RunningWorkerCount());
  for (const auto& instance : instances) {
    instance->processor->setPlayHead(nullptr);
    instance->processor->releaseResources();
  }
}

BENCHMARK_CAPTURE(BM_EightInstancesSing, hmm, dwbench::DemoVoice::HMM)
    ->ArgName("instances")->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EightInstancesSing, neural, dwbench::DemoVoice::NEURAL)
    ->ArgName("instances")->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
