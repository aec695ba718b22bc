// Frames per second through a DnnEngine over a small MatMul + Add network loaded as a voice's FFNN.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"
#include "engine/synthesis/neural/dw_dnn_onnxruntime_manager.h"
#include "tests/support/dw_model_set_writer.h"
#include "tests/support/dw_onnx_model_writer.h"

namespace dwsinger2 {
namespace {

// SEGMENT, IN and OUT shape the network and are also written into the configuration, so both sides
// stay in agreement when one changes.
constexpr int SEGMENT = 100;
constexpr int IN = 64;
constexpr int OUT = 32;
constexpr std::size_t FRAMES = 1050;  // ten whole segments and a padded one

// Builds the network in memory, packs it into a voice stream, loads that through the manager and
// times only DnnEngine::Run. The argument is the thread count, passed on as the NUM_THREADS text.
void BM_DnnEngineFrames(benchmark::State& state) {
  std::vector<std::vector<float>> weights(IN, std::vector<float>(OUT));
  for (int i = 0; i < IN; ++i) {
    // Repeatable weights from -0.5 to about 0.41: i = 1, o = 2 gives 13 % 11 = 2, and 2 / 11 - 0.5
    // is about -0.32.
    for (int o = 0; o < OUT; ++o) weights[i][o] = static_cast<float>((i * 7 + o * 3) % 11) / 11.0f - 0.5f;
  }
  const std::string network =
      dwtest::ConvertToOrt(dwtest::OnnxMatMulAdd(SEGMENT, weights, std::vector<float>(OUT, 0.1f)));
  const std::string threads = std::to_string(state.range(0));
  const std::string empty = dwtest::ModelSetBody({}, {});
  // The network goes into the first of four model set bodies; the other three hold neither
  // settings nor networks.
  ConverterFromStringToInputStream stream(dwtest::LabelCompilerRecord("") +
                                          dwtest::ModelSetBody({{"NUM_THREADS", threads}}, {network}) + empty +
                                          empty + empty);
  Configuration configuration;
  configuration.Set("FFNN_NUM_INPUT_DIMENSIONS", std::to_string(IN));
  configuration.Set("FFNN_NUM_OUTPUT_DIMENSIONS", std::to_string(OUT));
  configuration.Set("FFNN_SEGMENT_LENGTH", std::to_string(SEGMENT));
  LabelAnalyzer analyzer(LabelFormat::SINGER);
  LabelPatternPool pool(analyzer);
  DnnOnnxRuntimeManager manager(analyzer, pool);
  // The model is asked for only after a successful load, and a null one ends the run here, before
  // it is dereferenced below.
  if (!(manager.Load(configuration, stream, {}) == StatusCode::CODE_SUCCESS) || !manager.GetModel(FFNN, {})) {
    state.SkipWithError("the network did not load");
    return;
  }
  DnnEngine engine;
  engine.Initialize(*manager.GetModel(FFNN, {}));
  // One flat array of 1050 * 64 = 67200 values.
  const std::vector<float> input(FRAMES * IN, 0.5f);
  std::vector<float> output;
  for (auto _ : state) {
    engine.Run(input, output);
    benchmark::DoNotOptimize(output.data());
  }
  // Counts the 1050 input frames of each run, without the padding of the last segment.
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * FRAMES), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DnnEngineFrames)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dwsinger2
