#pragma once

// Per-block figures of a real-time play, beside the wall-clock cost: the playing thread's CPU time, its page
// faults and its context switches, so that a block slowed by our own work (CPU time, faults) tells itself apart
// from one the system took the thread away from (wall time without CPU time, an involuntary switch).

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace dwbench {

// What the calling thread has used so far.
struct ThreadUsage {
  double cpu_ms = 0.0;
  long minor_faults = 0;
  long major_faults = 0;
  long voluntary_switches = 0;
  long involuntary_switches = 0;

  static ThreadUsage Now() {
    ThreadUsage usage;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    usage.cpu_ms = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) * 1e-6;
    rusage used{};
    getrusage(RUSAGE_THREAD, &used);
    usage.minor_faults = used.ru_minflt;
    usage.major_faults = used.ru_majflt;
    usage.voluntary_switches = used.ru_nvcsw;
    usage.involuntary_switches = used.ru_nivcsw;
    return usage;
  }

  ThreadUsage operator-(const ThreadUsage& earlier) const {
    return {cpu_ms - earlier.cpu_ms, minor_faults - earlier.minor_faults, major_faults - earlier.major_faults,
            voluntary_switches - earlier.voluntary_switches, involuntary_switches - earlier.involuntary_switches};
  }
};

// Runs the calling thread as an audio device's thread runs, ahead of the workers and of other programs, where
// the system allows it, until the end of the scope.
class DevicePriority {
 public:
  DevicePriority() {
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    applied_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
  }
  ~DevicePriority() {
    if (!applied_) return;
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
  }
  DevicePriority(const DevicePriority&) = delete;
  DevicePriority& operator=(const DevicePriority&) = delete;

  // Whether the thread runs ahead.
  bool Applied() const { return applied_; }
  // Reported as real_time_priority: 1 when the thread runs ahead, 0 when the system refused it.
  void Report(benchmark::State& state) const { state.counters["real_time_priority"] = applied_ ? 1 : 0; }

 private:
  bool applied_ = false;
};

// One block as measured.
struct BlockFigures {
  int index = 0;
  double wall_ms = 0.0;
  ThreadUsage used;
};

// Collects the blocks of a play (room reserved up front, so that adding allocates nothing) and reports them.
class BlockLog {
 public:
  explicit BlockLog(int blocks) { blocks_.reserve(static_cast<std::size_t>(blocks)); }

  void Clear() { blocks_.clear(); }
  void Add(int index, double wall_ms, const ThreadUsage& used) { blocks_.push_back({index, wall_ms, used}); }
  std::size_t Size() const { return blocks_.size(); }

  // mean_ms, p99_ms and max_ms of the wall-clock cost; p99_cpu_ms and max_cpu_ms of the thread's CPU time;
  // which block was longest (max_at_block, from 0) with its CPU time, faults and involuntary switches; the
  // longest block without an involuntary switch (max_unpreempted_ms); the page faults and the involuntary
  // switches of the whole play. With DW_BENCH_SLOWEST=n in the environment, the n longest blocks by wall-clock
  // and by CPU time go to stderr.
  void Report(benchmark::State& state) const {
    if (blocks_.empty()) return;
    std::vector<double> wall;
    std::vector<double> cpu;
    ThreadUsage total;
    double unpreempted = 0.0;
    for (const BlockFigures& block : blocks_) {
      wall.push_back(block.wall_ms);
      cpu.push_back(block.used.cpu_ms);
      total.minor_faults += block.used.minor_faults;
      total.major_faults += block.used.major_faults;
      total.voluntary_switches += block.used.voluntary_switches;
      total.involuntary_switches += block.used.involuntary_switches;
      if (block.used.involuntary_switches == 0) unpreempted = std::max(unpreempted, block.wall_ms);
    }
    const auto count = static_cast<double>(blocks_.size());
    const auto longest = std::max_element(blocks_.begin(), blocks_.end(), [](const auto& a, const auto& b) {
      return a.wall_ms < b.wall_ms;
    });
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const std::size_t p99 = wall.size() * 99 / 100;
    state.counters["mean_ms"] = std::accumulate(wall.begin(), wall.end(), 0.0) / count;
    state.counters["p99_ms"] = wall[p99];
    state.counters["max_ms"] = wall.back();
    state.counters["p99_cpu_ms"] = cpu[p99];
    state.counters["max_cpu_ms"] = cpu.back();
    state.counters["max_at_block"] = longest->index;
    state.counters["max_block_cpu_ms"] = longest->used.cpu_ms;
    state.counters["max_block_faults"] = static_cast<double>(longest->used.minor_faults + longest->used.major_faults);
    state.counters["max_block_invol"] = static_cast<double>(longest->used.involuntary_switches);
    state.counters["max_unpreempted_ms"] = unpreempted;
    state.counters["minor_faults"] = static_cast<double>(total.minor_faults);
    state.counters["major_faults"] = static_cast<double>(total.major_faults);
    state.counters["invol_switches"] = static_cast<double>(total.involuntary_switches);
    PrintSlowest();
  }

 private:
  // Printed before the benchmark prints its result line: the longest blocks by wall-clock and by CPU time.
  void PrintSlowest() const {
    const char* asked = std::getenv("DW_BENCH_SLOWEST");
    const long shown = asked != nullptr ? std::strtol(asked, nullptr, 10) : 0;
    if (shown <= 0) return;
    PrintLongest(static_cast<std::size_t>(shown), "wall-clock", [](const BlockFigures& block) { return block.wall_ms; });
    PrintLongest(static_cast<std::size_t>(shown), "CPU", [](const BlockFigures& block) { return block.used.cpu_ms; });
  }

  template <typename Cost>
  void PrintLongest(std::size_t shown, const char* what, Cost cost) const {
    std::vector<BlockFigures> slowest = blocks_;
    const std::size_t n = std::min(shown, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(n), slowest.end(),
                      [&](const auto& a, const auto& b) { return cost(a) > cost(b); });
    std::fprintf(stderr, "the %zu longest blocks by %s time of the result below:\n", n, what);
    for (std::size_t i = 0; i < n; ++i) {
      const BlockFigures& block = slowest[i];
      std::fprintf(stderr, "  block %5d wall %8.3f ms cpu %8.3f ms faults %ld/%ld switches %ld/%ld\n", block.index,
                   block.wall_ms, block.used.cpu_ms, block.used.minor_faults, block.used.major_faults,
                   block.used.voluntary_switches, block.used.involuntary_switches);
    }
  }

  std::vector<BlockFigures> blocks_;
};

}  // namespace dwbench
