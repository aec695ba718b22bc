// Times faster than real time: 60 s of 48 kHz singing (5 ms frames, mel-cepstral order 59, alpha 0.55)
// from each excitation source through the MLSA filter at Padé orders 4 and 7, and, for scale, SPTK's own
// `excite | mlsadf` pipeline on the same pitch and mel-cepstra.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/synthesis/vocoder/dw_fast_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter_based_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_simple_excitation.h"
#include "tests/support/dw_sptk_command.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t RATE = 48000;
constexpr std::size_t PERIOD = 240;
constexpr std::size_t SECONDS = 60;
constexpr std::size_t FRAMES = SECONDS * RATE / PERIOD;
constexpr std::size_t ORDER = 59;
constexpr double ALPHA = 0.55;

// A sung line: a vibrato around 220 Hz, a pause every 200 frames.
double PitchPeriod(std::size_t frame) {
  if (frame % 200 >= 185) return 0.0;
  return static_cast<double>(RATE) / (220.0 * std::pow(2.0, 0.04 * std::sin(0.12 * static_cast<double>(frame))));
}

std::vector<double> MelCepstrum(std::size_t frame) {
  std::vector<double> mc(ORDER + 1);
  for (std::size_t m = 0; m <= ORDER; ++m)
    mc[m] = m == 0 ? 2.0 : 0.5 * std::cos(0.7 * static_cast<double>(m) + 0.01 * static_cast<double>(frame)) /
                               static_cast<double>(m);
  return mc;
}

enum Source { SIMPLE, MIXED, FAST_MIXED, MLSA_BASED };

std::unique_ptr<IExcitation> MakeSource(Source source, std::size_t bap_dimension) {
  switch (source) {
    case SIMPLE:
      return std::make_unique<SimpleExcitation>();
    case MIXED:
      return std::make_unique<MixedExcitation>(true, MixedExcitation::GAUSSIAN);
    case FAST_MIXED:
      return std::make_unique<FastMixedExcitation>(MixedExcitation::GAUSSIAN);
    case MLSA_BASED:
      return std::make_unique<MlsaFilterBasedMixedExcitation>(bap_dimension);
  }
  return nullptr;
}

void BM_SourceThroughMlsaFilter(benchmark::State& state) {
  const Source kind = static_cast<Source>(state.range(0));
  const std::size_t pade = static_cast<std::size_t>(state.range(1));
  const std::size_t bap_dimension = kind == MLSA_BASED ? 5 : 22;
  std::vector<std::vector<double>> mel_cepstra;
  for (std::size_t f = 0; f < FRAMES; ++f) mel_cepstra.push_back(MelCepstrum(f));
  // Band voicing and delays for the band sources; voicing log-odds (a cepstrum) for the MLSA-based one.
  std::vector<double> bap(bap_dimension, kind == MLSA_BASED ? 0.1 : 0.6);
  if (kind == MLSA_BASED) bap[0] = 2.0;
  std::vector<double> samples(PERIOD);
  for (auto _ : state) {
    std::unique_ptr<IExcitation> source = MakeSource(kind, bap_dimension);
    MlsaFilter filter(ORDER + 1);
    filter.SetPadeOrder(pade);
    filter.SetAlpha(ALPHA);
    for (std::size_t f = 0; f < FRAMES; ++f) {
      const double period = PitchPeriod(f);
      source->Start(period, bap.data(), bap.size(), PERIOD);
      for (double& sample : samples) sample = source->GetExcitation();
      source->End(period);
      filter.StartOfFrame(mel_cepstra[f].data(), PERIOD, 0);
      filter.Apply(PERIOD, samples.data());
      filter.EndOfFrame();
    }
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SourceThroughMlsaFilter)
    ->ArgsProduct({{SIMPLE, MIXED, FAST_MIXED, MLSA_BASED}, {4, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SptkExciteAndMlsadf(benchmark::State& state) {
  const dwtest::SptkCommand sptk;
  std::vector<double> pitch;
  std::vector<double> mel_cepstra;
  for (std::size_t f = 0; f < FRAMES; ++f) {
    pitch.push_back(PitchPeriod(f));
    const std::vector<double> mc = MelCepstrum(f);
    mel_cepstra.insert(mel_cepstra.end(), mc.begin(), mc.end());
  }
  const std::string pitch_path = sptk.WriteFloats("pitch.f", pitch);
  const std::string mc_path = sptk.WriteFloats("mc.f", mel_cepstra);
  const std::string command = "sptk excite -p " + std::to_string(PERIOD) + " '" + pitch_path +
                              "' | sptk mlsadf -m " + std::to_string(ORDER) + " -a 0.55 -p " + std::to_string(PERIOD) +
                              " -P " + std::to_string(state.range(0)) + " '" + mc_path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("the SPTK commands failed");
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SptkExciteAndMlsadf)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2
