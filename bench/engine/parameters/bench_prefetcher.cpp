/*
 * Measures what prefetching gives a paced reader and what sharing a timing manager costs. The
 * first part reads a deliberately slow node once per tick, directly or through a
 * ParameterPrefetcher on a pool of workers, and reports the frames delivered and the reads that
 * came back empty. The second part makes the same random lookups in a TimingManager per thread and
 * in one ExclusiveTimingManager used by all threads, with the records generated before the timing
 * starts.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_exclusive_timing_manager.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_timing_manager.h"
#include "tests/support/dw_counting_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t D = 60;
// What one upstream frame costs; a real-time reader needs one frame every 5 ms.
constexpr auto FRAME_COST = std::chrono::microseconds(2000);
constexpr auto FRAME_PERIOD = std::chrono::microseconds(5000);  // 200 frames/s
constexpr std::size_t READER_FRAMES = 200;

// An upstream that spends a fixed time on every frame it delivers.
class SlowNode : public IRandomAccessParameter<double> {
 public:
  bool Open(const ILabelWithTime&) override { return true; }
  void Close() override {}
  std::size_t Read(std::size_t frames, IParameters<double>& out) override {
    // Spins rather than sleeps, so a worker keeps its core busy as real computation would. The
    // cost grows with the request: 100 frames take 200 ms.
    const Clock::time_point done = Clock::now() + FRAME_COST * frames;
    while (Clock::now() < done) {
    }
    // Only the first value of each frame is written; the other 59 are left as they were.
    for (std::size_t i = 0; i < frames; ++i) out.FrameParameterVector(i)[0] = static_cast<double>(position_ + i);
    position_ += frames;
    return frames;
  }
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override {
    return position_ = CalculateNewPosition(position_, offset, direction);
  }
  std::size_t GetPosition() override { return position_; }

 private:
  std::size_t position_ = 0;
};

// A real-time reader taking one frame per 5 ms tick, without blocking: frames/s delivered, reads
// that came back empty, and the mean time a read takes. Argument: workers, 0 = no prefetcher.
void BM_RealtimeReader(benchmark::State& state) {
  const auto workers = static_cast<unsigned long>(state.range(0));
  for (auto _ : state) {
    // The upstream and the pool are declared before the prefetcher that uses them, so they are
    // destroyed after it.
    SlowNode upstream;
    TaskManager pool;
    std::unique_ptr<ParameterPrefetcher<double>> prefetcher;
    IRandomAccessParameter<double>* node = &upstream;
    if (workers > 0) {
      pool.Initialize(workers);
      prefetcher = std::make_unique<ParameterPrefetcher<double>>(upstream, &pool, D, 100);
      // Without blocking, a read that finds nothing ready returns 0 frames at once, which is what
      // the empty count records.
      prefetcher->SetBlockFlag(false);
      node = prefetcher.get();
    }
    const dwtest::CountingLabel label(1);
    node->Open(label);
    GeneratedParameters<double> out(1, D);
    std::size_t delivered = 0;
    std::size_t empty = 0;
    Clock::duration reading{};
    const Clock::time_point start = Clock::now();
    // An empty read uses up its tick without counting as delivered, so the loop runs past 200
    // ticks by the number of empty reads.
    for (std::size_t tick = 0; delivered < READER_FRAMES; ++tick) {
      // The ticks are counted from the start, not from the previous read, so delays do not add up
      // and a late reader catches up without sleeping.
      std::this_thread::sleep_until(start + FRAME_PERIOD * tick);
      const Clock::time_point before = Clock::now();
      const std::size_t got = node->Read(1, out);
      reading += Clock::now() - before;
      delivered += got;
      empty += got == 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["frames_per_s"] = static_cast<double>(delivered) / seconds;
    state.counters["empty_reads"] = static_cast<double>(empty);
    // Each read asks for one frame, so delivered plus empty is the number of reads.
    state.counters["mean_read_us"] =
        std::chrono::duration<double, std::micro>(reading).count() / static_cast<double>(delivered + empty);
    node->Close();
  }
}
// The work is done on other threads and the reader mostly sleeps, so wall time is the figure that
// counts.
BENCHMARK(BM_RealtimeReader)->Arg(0)->Arg(1)->Arg(3)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr std::size_t PHONEMES = 2000;

// Boundaries of PHONEMES phonemes of three states, 3 + 4 + 5 frames each.
dwtest::TableNode MakeBoundaries() {
  std::vector<std::vector<unsigned long>> rows;
  // Each row ends where the next begins: phoneme 2 gives 24, 27, 31, 36 and phoneme 3 starts at
  // 36. All 2000 phonemes cover 24000 frames.
  for (unsigned long p = 0; p < PHONEMES; ++p) rows.push_back({12 * p, 12 * p + 3, 12 * p + 7, 12 * p + 12});
  return dwtest::TableNode(rows);
}

// Random lookups of generated records; every thread has its own plain manager.
void BM_PlainLookups(benchmark::State& state) {
  dwtest::TableNode boundaries = MakeBoundaries();
  TimingManager manager(boundaries, 3);
  const dwtest::CountingLabel label(PHONEMES);
  manager.Open(label);
  // Visits every frame once before the loop, so the timed lookups find existing records.
  for (std::size_t f = 0; f < 12 * PHONEMES; ++f) manager.GetTimingInfo(f);
  // Seeding with the thread index gives each thread its own sequence, the same on every run.
  std::mt19937 random(static_cast<unsigned>(state.thread_index()));
  for (auto _ : state) benchmark::DoNotOptimize(manager.GetTimingInfo(random() % (12 * PHONEMES)).phoneme);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLookups)->Threads(1)->Threads(4)->UseRealTime();

// Random lookups of generated records in one manager shared by every thread.
void BM_ExclusiveLookups(benchmark::State& state) {
  static dwtest::TableNode boundaries = MakeBoundaries();
  static const dwtest::CountingLabel label(PHONEMES);
  static ExclusiveTimingManager manager(boundaries, 3);
  // A static local is initialised once while other threads wait, so one thread opens and fills the
  // manager before any lookup. The statics last across the runs with 1 and 4 threads, so this is
  // not repeated.
  static const bool opened = [] {
    manager.Open(label);
    for (std::size_t f = 0; f < 12 * PHONEMES; ++f) manager.GetTimingInfo(f);
    return true;
  }();
  benchmark::DoNotOptimize(opened);
  std::mt19937 random(static_cast<unsigned>(state.thread_index()));
  for (auto _ : state) benchmark::DoNotOptimize(manager.GetTimingInfo(random() % (12 * PHONEMES)).phoneme);
  state.SetItemsProcessed(state.iterations());
}
// Wall time includes the time threads spend waiting for each other, which CPU time would miss.
BENCHMARK(BM_ExclusiveLookups)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
