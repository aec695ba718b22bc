#pragma once

#include <benchmark/benchmark.h>

namespace dwsinger2 {

// Reports the real-time factor, seconds of work per second of audio, of a benchmark whose every iteration
// renders `audio_seconds` of audio.
inline void SetRealTimeFactor(benchmark::State& state, double audio_seconds) {
  state.counters["real_time_factor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * audio_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace dwsinger2
