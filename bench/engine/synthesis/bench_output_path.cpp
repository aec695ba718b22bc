// 60 s of a 44.1 kHz synthesizer rendered at 48 kHz through the synthesizer entity, one frame per
// block, against the same samples through plain speexdsp calls. x_realtime: seconds of audio per
// second of CPU time.
#include <benchmark/benchmark.h>
#include <speex/speex_resampler.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/synthesis/dw_synthesizer_entity.h"
#include "tests/support/dw_render_chain.h"

namespace dwsinger2 {
namespace {

// Both benchmarks turn the same sine, cut into frames of PERIOD samples, from SOURCE_RATE into
// OUTPUT_RATE, one through the whole entity and one through bare speexdsp calls, so the gap
// between their x_realtime figures is what the entity adds. Each adds up the output samples over
// all iterations and divides by OUTPUT_RATE to get seconds of audio.
constexpr double SECONDS = 60;
constexpr std::size_t SOURCE_RATE = 44100;
constexpr std::size_t OUTPUT_RATE = 48000;
constexpr std::size_t PERIOD = 220;
// The division drops a partial last frame: 2,646,000 / 220 gives 12027 frames, 60 samples short of
// the full minute.
constexpr std::size_t FRAMES = static_cast<std::size_t>(SECONDS * SOURCE_RATE) / PERIOD;

double Sample(std::size_t index) { return 9000 * std::sin(static_cast<double>(index) * 0.0627); }

// Counts the samples and keeps the blocks one frame long.
class Sink : public SynthesizerEntity::INotifier {
 public:
  unsigned long Synthesized(const std::vector<double>& block) override {
    samples += block.size();
    benchmark::DoNotOptimize(block.data());
    return block.size();
  }
  std::size_t samples = 0;
};

void BM_EntityResampledRender(benchmark::State& state) {
  dwtest::FakeSynthesizerSettings settings;
  settings.sampling_frequency = SOURCE_RATE;
  settings.frame_period = PERIOD;
  settings.frames = FRAMES;
  settings.value = &Sample;
  // Built before the loop, so its setup is not timed and all iterations share one chain.
  dwtest::RenderChain chain(settings, SECONDS, OUTPUT_RATE);
  chain.Synthesizer().Node().KeepLog(false);
  std::size_t samples = 0;
  for (auto _ : state) {
    Sink sink;
    chain.Entity().Synthesize(SynthesizerEntity::Condition(), sink);
    samples += sink.samples;
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(samples) / OUTPUT_RATE,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EntityResampledRender)->Unit(benchmark::kMillisecond);

void BM_PlainSpeexResampler(benchmark::State& state) {
  std::vector<float> source(FRAMES * PERIOD);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(Sample(i));
  // 220 input samples become about 239.5 at the output rate, so 440 leaves ample room.
  std::vector<float> output(PERIOD * 2);
  std::size_t samples = 0;
  for (auto _ : state) {
    int error = 0;
    SpeexResamplerState* resampler = speex_resampler_init(1, SOURCE_RATE, OUTPUT_RATE, 10, &error);
    // Must come before the first process call: it drops the filter's leading zeros from the
    // output.
    speex_resampler_skip_zeros(resampler);
    for (std::size_t at = 0; at < source.size(); at += PERIOD) {
      // Both lengths are set anew for each block because the call overwrites them with the samples
      // consumed and written.
      spx_uint32_t in_length = PERIOD;
      spx_uint32_t out_length = static_cast<spx_uint32_t>(output.size());
      speex_resampler_process_float(resampler, 0, source.data() + at, &in_length, output.data(), &out_length);
      benchmark::DoNotOptimize(output.data());
      samples += out_length;
    }
    speex_resampler_destroy(resampler);
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(samples) / OUTPUT_RATE,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSpeexResampler)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dwsinger2
