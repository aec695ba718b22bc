#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/parameters/dw_mlpg_window.h"
#include "tests/support/dw_mlpg_fixtures.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t D = 60;
constexpr std::size_t W = 3;

// The solver alone on T frames of random PDFs (the argument), D = 60, three windows.
void BM_MlpgSolver(benchmark::State& state) {
  const std::size_t T = static_cast<std::size_t>(state.range(0));
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  std::vector<double> pdfs = dwtest::RandomPdfs(T, D, W, 1);
  std::vector<double> outputs(T * D);
  std::vector<double*> means, precisions, out;
  for (std::size_t t = 0; t < T; ++t) {
    means.push_back(&pdfs[t * 2 * W * D]);
    precisions.push_back(&pdfs[t * 2 * W * D + W * D]);
    out.push_back(&outputs[t * D]);
  }
  for (auto _ : state) {
    window.Mlpg(means, precisions, D, out);
    benchmark::DoNotOptimize(outputs.data());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(T), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MlpgSolver)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond);

// SPTK's mlpg command on the same PDFs, as a reference; it runs as a process, so wall time counts.
void BM_SptkMlpgCommand(benchmark::State& state) {
  const std::size_t T = static_cast<std::size_t>(state.range(0));
  dwtest::TempDir dir;
  const std::string in = dir.Write("pdfs.f", dwtest::Float32Bytes(dwtest::RandomPdfs(T, D, W, 1)));
  const std::string command = "sptk mlpg -m 59 -d -0.5 0 0.5 -d 1 -2 1 -i 1 < '" + in + "' > '" + dir.File("out.f") + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the sptk mlpg command failed");
      break;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(T), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SptkMlpgCommand)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
