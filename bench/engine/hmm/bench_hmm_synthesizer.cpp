// Real-time factor (seconds of work per second of audio) of HMM synthesis from Debian's slt voice, on the
// "hello world" label repeated to about 20 s.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/dw_slt_voice.h"
#ifdef DW_HAVE_HTS_ENGINE_REFERENCE
#include "tests/support/dw_hts_engine_reference.h"
#endif

namespace dwsinger2 {
namespace {

constexpr int REPEATS = 19;  // 1.05 s each

std::vector<std::string> RepeatedLabel() {
  const std::vector<std::string> once = dwtest::ReadTextLines(dwtest::SltLabelPath());
  std::vector<std::string> lines;
  for (int i = 0; i < REPEATS; ++i) lines.insert(lines.end(), once.begin(), once.end());
  return lines;
}

void SetRealTimeFactor(benchmark::State& state, double audio_seconds) {
  state.counters["real_time_factor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * audio_seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#ifdef DW_HAVE_HTS_ENGINE_REFERENCE
// Debian's libHTSEngine on the same label, GV off: the reference figure.
void BM_HtsEngineReference(benchmark::State& state) {
  const std::string voice = dwtest::SltSpeechVoicePath();
  if (voice.empty()) {
    state.SkipWithError("the festvox-us-slt-hts voice was not unpacked");
    return;
  }
  dwtest::HtsEngineReference reference(voice);
  const std::vector<std::string> lines = RepeatedLabel();
  double audio_seconds = 0;
  for (auto _ : state) {
    const dwtest::HtsEngineReference::Result result = reference.Synthesize(lines);
    audio_seconds = static_cast<double>(result.samples) / static_cast<double>(reference.GetSamplingFrequency());
  }
  SetRealTimeFactor(state, audio_seconds);
}
BENCHMARK(BM_HtsEngineReference)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace dwsinger2
