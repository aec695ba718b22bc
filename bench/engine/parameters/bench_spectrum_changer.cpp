#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/parameters/dw_spectrum_changer.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// Building the change matrix for a 60-dimensional mel-cepstrum with steps and averaging.
void BM_SpectrumChangerConstruction(benchmark::State& state) {
  dwtest::ScriptedNode<double> upstream(60, 1, [](std::size_t, std::size_t) { return 0.0; });
  for (auto _ : state) {
    SpectrumChanger changer(upstream, 60, 48000, 8, state.range(0) != 0, 0.5);
    benchmark::DoNotOptimize(changer.GetChangeMatrix().GetData());
  }
}
BENCHMARK(BM_SpectrumChangerConstruction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dwsinger2
