#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/parameters/dw_fixed_length_mlpg_manager.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_mlpg_manager.h"
#include "engine/parameters/dw_mlpg_window.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_mlpg_fixtures.h"
#include "tests/support/dw_scripted_node.h"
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

// One utterance of T frames (one phoneme) whose frame PDFs are random.
struct Utterance {
  explicit Utterance(std::size_t frames)
      : T(frames),
        values(dwtest::RandomPdfs(T, D, W, 1)),
        pdfs(2 * W * D, T, [this](std::size_t t, std::size_t e) { return values[t * 2 * W * D + e]; }),
        timing(std::vector<std::vector<std::size_t>>{{T}}),
        label(dwtest::FakeLabel::FromPhonemes({"a"}, {static_cast<double>(T)})) {
    pdfs.KeepLog(false);
  }

  // Reads every frame one at a time, as the vocoder does, after dropping what was generated.
  template <typename Manager>
  void ReadAll(Manager& manager) {
    manager.ReleaseCache();
    manager.Seek(0, std::ios_base::beg);
    for (std::size_t t = 0; t < T; ++t) manager.Read(1, frame);
    benchmark::DoNotOptimize(frame.FrameParameterVector(0));
  }

  std::size_t T;
  std::vector<double> values;
  dwtest::RampNode pdfs;
  dwtest::FakeTimingGetter timing;
  dwtest::FakeLabel label;
  GeneratedParameters<double> frame{1, D};
};

// The phrase manager with the whole utterance as one package and the default 3 side frames.
void BM_MlpgManager(benchmark::State& state) {
  Utterance utterance(static_cast<std::size_t>(state.range(0)));
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  MlpgManager manager(utterance.pdfs, utterance.timing, utterance.label.GetAnalyzer(), window, D, W, false, 3);
  if (!manager.Open(utterance.label)) state.SkipWithError("the manager does not open");
  for (auto _ : state) utterance.ReadAll(manager);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(utterance.T), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MlpgManager)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond);

// The fixed-length manager with the default block and crossfade of a stream without voicing.
void BM_FixedLengthMlpgManager(benchmark::State& state) {
  Utterance utterance(static_cast<std::size_t>(state.range(0)));
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  FixedLengthMlpgManager manager(utterance.pdfs, utterance.timing, window, D, W, false, 3, 600, 100);
  if (!manager.Open(utterance.label)) state.SkipWithError("the manager does not open");
  for (auto _ : state) utterance.ReadAll(manager);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(utterance.T), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FixedLengthMlpgManager)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond);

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
