// Real-time factor (seconds of work per second of audio) of HMM synthesis from Debian's slt voice, on the
// "hello world" label repeated to about 20 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/dw_synthesis_configuration.h"
#include "tests/support/dw_hmm_test_voice.h"
#include "tests/support/dw_slt_voice.h"
#include "tests/support/dw_temp_dir.h"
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

// Our synthesizer over the singing voice derived from slt, reading the whole label frame block by block.
void BM_HmmSynthesizer(benchmark::State& state) {
  const std::string speech = dwtest::SltSpeechVoicePath();
  if (speech.empty()) {
    state.SkipWithError("the festvox-us-slt-hts voice was not unpacked");
    return;
  }
  const dwtest::TempDir folder;
  const std::string voice = folder.Write("slt.htsvoice", dwtest::SltSingingVoice(speech));
  const LabelAnalyzer analyzer(dwtest::SLT_LABEL_FORMAT);
  HmmVoiceSetManager manager;
  if (!manager.AddVoiceSet(AnalysisLanguage::ENGLISH, analyzer, {}, {voice})) {
    state.SkipWithError("the singing voice did not load");
    return;
  }
  HmmSynthesizer synthesizer(manager, analyzer);
  SynthesisConfiguration configuration;
  configuration.NUM_THREADS = static_cast<std::uint64_t>(state.range(0));
  if (configuration.NUM_THREADS > 0) {
    configuration.PARAMETER_PREFETCHING_TIME = 1.0;
    configuration.EXCITATION_PREFETCHING_TIME = 1.0;
    configuration.VOCODER_PREFETCHING_TIME = 1.0;
  }
  if (synthesizer.CreateStructure(configuration) != StatusCode::CODE_SUCCESS) {
    state.SkipWithError("the synthesizer was not built");
    return;
  }
  const AnalyzedLabel label = dwtest::AnalyzedLabelOf(analyzer, RepeatedLabel());
  constexpr std::size_t BLOCK = 100;  // frames per read
  std::vector<double> samples(BLOCK * synthesizer.GetFramePeriod());
  VectorParameterWrapper<double> block(samples.data(), synthesizer.GetFramePeriod());
  std::size_t frames = 0;
  for (auto _ : state) {
    synthesizer.Open(label);
    frames = 0;
    for (std::size_t read; (read = synthesizer.Read(BLOCK, block)) > 0;) frames += read;
    synthesizer.Close();
    benchmark::DoNotOptimize(samples.data());
  }
  SetRealTimeFactor(state, static_cast<double>(frames * synthesizer.GetFramePeriod()) /
                               static_cast<double>(synthesizer.GetSamplingFrequency()));
}
BENCHMARK(BM_HmmSynthesizer)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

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
