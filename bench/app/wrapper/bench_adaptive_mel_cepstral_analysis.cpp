// The adaptive analysis of host audio: one minute at 48 kHz in blocks of 512 samples, as the audio thread
// runs it, reporting the real-time factor and the slowest block.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "app/wrapper/adaptive_mel_cepstral_analysis.h"
#include "bench/dw_real_time_factor.h"

namespace {

constexpr int RATE = 48000;
constexpr int SECONDS = 60;
constexpr size_t BLOCK = 512;

// A voiced-like input at 16-bit scale: a 220 Hz pulse train through a resonance, with noise.
std::vector<double> HostAudio() {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 300.0);
  std::vector<double> audio(static_cast<size_t>(RATE) * SECONDS);
  double y1 = 0.0;
  double y2 = 0.0;
  for (size_t n = 0; n < audio.size(); ++n) {
    const double pulse = n % (RATE / 220) == 0 ? 20000.0 : 0.0;
    const double y = pulse + noise(random) + 1.8 * std::cos(0.12) * 0.95 * y1 - 0.95 * 0.95 * y2;
    y2 = y1;
    y1 = y;
    audio[n] = std::clamp(y, -32768.0, 32767.0);
  }
  return audio;
}

void BM_AnalyseOneMinute(benchmark::State& state) {
  const std::vector<double> audio = HostAudio();
  const AdaptiveMelCepstralAnalysis analysis;
  double worst = 0.0;
  for (auto _ : state) {
    AdaptiveMelCepstralAnalysis::Buffer buffer;
    std::vector<double> cepstrum;
    std::vector<double> out(BLOCK);
    for (size_t start = 0; start + BLOCK <= audio.size(); start += BLOCK) {
      const auto begin = std::chrono::steady_clock::now();
      for (size_t i = 0; i < BLOCK; ++i) out[i] = analysis.Run(audio[start + i], buffer, cepstrum);
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
      worst = std::max(worst, spent.count());
      benchmark::DoNotOptimize(out.data());
    }
  }
  dwsinger2::SetRealTimeFactor(state, SECONDS);
  state.counters["worst_block_ms"] = worst * 1000.0;
  state.counters["block_budget_ms"] = 1000.0 * BLOCK / RATE;
}
BENCHMARK(BM_AnalyseOneMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
