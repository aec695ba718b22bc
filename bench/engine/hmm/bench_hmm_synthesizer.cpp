// HMM synthesis from Debian's slt voice on the "hello world" label repeated to about 20 s: the real-time factor
// (seconds of work per second of audio) of ours and of libHTSEngine, and the cost of one curve edit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/dw_real_time_factor.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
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

// Our synthesizer over the singing voice derived from slt, opened on the repeated label; NUM_THREADS threads,
// and with threads 1 s of prefetching on every prefetcher.
class SltSynthesizer {
 public:
  // Null, with the benchmark skipped, when the voice is missing or does not build.
  static std::unique_ptr<SltSynthesizer> Create(benchmark::State& state, std::uint64_t threads, bool forced_frames) {
    const std::string speech = dwtest::SltSpeechVoicePath();
    if (speech.empty()) {
      state.SkipWithError("the festvox-us-slt-hts voice was not unpacked");
      return nullptr;
    }
    auto slt = std::unique_ptr<SltSynthesizer>(new SltSynthesizer());
    const std::string voice = slt->folder_.Write("slt.htsvoice", dwtest::SltSingingVoice(speech));
    if (!slt->manager_.AddVoiceSet(AnalysisLanguage::ENGLISH, slt->analyzer_, {}, {voice})) {
      state.SkipWithError("the singing voice did not load");
      return nullptr;
    }
    slt->synthesizer_ = std::make_unique<HmmSynthesizer>(slt->manager_, slt->analyzer_);
    SynthesisConfiguration configuration;
    configuration.NUM_THREADS = threads;
    configuration.FORCED_FRAME_PARAMETERS = forced_frames;
    if (threads > 0) {
      configuration.PARAMETER_PREFETCHING_TIME = 1.0;
      configuration.EXCITATION_PREFETCHING_TIME = 1.0;
      configuration.VOCODER_PREFETCHING_TIME = 1.0;
    }
    if (slt->synthesizer_->CreateStructure(configuration) != StatusCode::CODE_SUCCESS) {
      state.SkipWithError("the synthesizer was not built");
      return nullptr;
    }
    slt->label_ = dwtest::AnalyzedLabelOf(slt->analyzer_, RepeatedLabel());
    return slt;
  }

  HmmSynthesizer& Synthesizer() { return *synthesizer_; }
  const AnalyzedLabel& Label() const { return label_; }

  // Reads `frames` frames from the current position in blocks of 100; the frames read.
  std::size_t Read(std::size_t frames) {
    constexpr std::size_t BLOCK = 100;
    const std::size_t period = synthesizer_->GetFramePeriod();
    samples_.resize(BLOCK * period);
    VectorParameterWrapper<double> block(samples_.data(), period);
    std::size_t done = 0;
    for (std::size_t read = 1; done < frames && read > 0; done += read) {
      read = synthesizer_->Read(std::min(BLOCK, frames - done), block);
    }
    benchmark::DoNotOptimize(samples_.data());
    return done;
  }

  double Seconds(std::size_t frames) const {
    return static_cast<double>(frames * synthesizer_->GetFramePeriod()) /
           static_cast<double>(synthesizer_->GetSamplingFrequency());
  }

 private:
  SltSynthesizer() = default;

  dwtest::TempDir folder_;
  const LabelAnalyzer analyzer_{dwtest::SLT_LABEL_FORMAT};
  HmmVoiceSetManager manager_;
  std::unique_ptr<HmmSynthesizer> synthesizer_;
  AnalyzedLabel label_;
  std::vector<double> samples_;
};

// The whole label, opened and read to its end.
void BM_HmmSynthesizer(benchmark::State& state) {
  const auto slt = SltSynthesizer::Create(state, static_cast<std::uint64_t>(state.range(0)), false);
  if (!slt) return;
  std::size_t frames = 0;
  for (auto _ : state) {
    slt->Synthesizer().Open(slt->Label());
    frames = slt->Read(std::numeric_limits<std::size_t>::max());
    slt->Synthesizer().Close();
  }
  SetRealTimeFactor(state, slt->Seconds(frames));
}
BENCHMARK(BM_HmmSynthesizer)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// One edit of the log F0 curve, then 1 s read again from 5 s on: the caches are rebuilt after every edit.
void BM_HmmFrameEdit(benchmark::State& state) {
  const auto slt = SltSynthesizer::Create(state, static_cast<std::uint64_t>(state.range(0)), true);
  if (!slt) return;
  HmmSynthesizer& synthesizer = slt->Synthesizer();
  synthesizer.Open(slt->Label());
  constexpr std::size_t FROM = 1000;  // 5 s
  constexpr std::size_t FRAMES = 200;  // 1 s
  std::vector<double> curve(FROM + FRAMES, DW_DONT_OVERWRITE);
  bool higher = false;
  for (auto _ : state) {
    higher = !higher;
    std::fill(curve.begin() + FROM, curve.end(), higher ? 5.5 : 5.3);
    synthesizer.SetFrameParameters(ParameterType::LOG_F0, curve);
    synthesizer.Seek(static_cast<int>(FROM), std::ios_base::beg);
    if (slt->Read(FRAMES) != FRAMES) {
      state.SkipWithError("the label ended early");
      break;
    }
  }
}
BENCHMARK(BM_HmmFrameEdit)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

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
