#pragma once

// The figures of a render timed on one processor and on three, for both demo voices, as the export and the bounce
// benchmarks report them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace dwbench {

// The voices and processor counts the renders are timed with, in the order of the `seconds` tables below.
inline constexpr const char* SPEEDUP_VOICES[] = {"hmm", "neural"};
inline constexpr unsigned SPEEDUP_COUNTS[] = {1, 3};

// The middle value, or the mean of the two middle ones; 0 for none.
inline double MiddleOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

// From seconds[voice][count][repetition] of a render of `song` seconds: <voice>_<n>cpu_s and _rtf (medians) and
// <voice>_speedup_3v1 (the median of the repetitions' ratios, with its least and most).
inline void ReportSpeedups(benchmark::State& state, const std::vector<double> (&seconds)[2][2], double song) {
  for (int v = 0; v < 2; ++v) {
    for (int c = 0; c < 2; ++c) {
      const std::string name = std::string(SPEEDUP_VOICES[v]) + "_" + std::to_string(SPEEDUP_COUNTS[c]) + "cpu";
      state.counters[name + "_s"] = MiddleOf(seconds[v][c]);
      state.counters[name + "_rtf"] = MiddleOf(seconds[v][c]) / song;
    }
    std::vector<double> speedups;
    for (std::size_t r = 0; r < seconds[v][0].size(); ++r) speedups.push_back(seconds[v][0][r] / seconds[v][1][r]);
    const std::string name = std::string(SPEEDUP_VOICES[v]) + "_speedup_3v1";
    state.counters[name] = MiddleOf(speedups);
    state.counters[name + "_least"] = *std::min_element(speedups.begin(), speedups.end());
    state.counters[name + "_most"] = *std::max_element(speedups.begin(), speedups.end());
  }
}

}  // namespace dwbench
