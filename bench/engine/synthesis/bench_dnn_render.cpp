// A neural voice with tiny linear networks singing A4, a rest and C5 (1.75 s), opened and read to its end:
// the real-time factor (seconds of work per second of audio) without workers and with 2 workers prefetching
// 0.5 s; wall-clock time, since the workers do much of the work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/dw_real_time_factor.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "tests/support/dw_melody_voice.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t BLOCK = 100;

void BM_DnnRender(benchmark::State& state) {
  const dwtest::MelodyVoice voice;
  const auto threads = static_cast<std::uint64_t>(state.range(0));
  const std::unique_ptr<ISynthesizer> synthesizer = voice.Synthesizer(dwtest::MelodyConfiguration(threads, 0.5));
  const AnalyzedLabel label = dwtest::MelodyLabel();
  const std::size_t period = synthesizer->GetFramePeriod();
  std::vector<double> samples(BLOCK * period);
  VectorParameterWrapper<double> block(samples.data(), period);
  std::size_t frames = 0;
  for (auto _ : state) {
    synthesizer->Open(label);
    frames = 0;
    for (std::size_t read = 1; read > 0; frames += read) read = synthesizer->Read(BLOCK, block);
    benchmark::DoNotOptimize(samples.data());
    synthesizer->Close();
  }
  SetRealTimeFactor(state, static_cast<double>(frames * period) /
                               static_cast<double>(synthesizer->GetSamplingFrequency()));
}
BENCHMARK(BM_DnnRender)->Arg(0)->Arg(2)->ArgName("workers")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
