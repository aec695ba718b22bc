// Times faster than real time: 60 s of 48 kHz singing (5 ms frames, mel-cepstral order 59, alpha 0.55)
// from each excitation source through the MLSA filter at Padé orders 4 and 7, and, for scale, SPTK's own
// `excite | mlsadf` pipeline on the same pitch and mel-cepstra; then the soft-band source against that
// pipeline within each iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// SPTK's `excite | mlsadf` on the pitch and mel-cepstra files at Padé order `pade`, its output discarded.
std::string SptkPipeline(const std::string& pitch_path, const std::string& mc_path, std::int64_t pade) {
  return "sptk excite -p " + std::to_string(PERIOD) + " '" + pitch_path + "' | sptk mlsadf -m " +
         std::to_string(ORDER) + " -a 0.55 -p " + std::to_string(PERIOD) + " -P " + std::to_string(pade) + " '" +
         mc_path + "' > /dev/null";
}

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
  const std::string command = SptkPipeline(pitch_path, mc_path, state.range(0));
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("the SPTK commands failed");
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SptkExciteAndMlsadf)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

enum BandAperiodicity { DEMO_VOICES, CONVERTED, FLAT };

// The demo voices' BAP (every band voiced, no delay); bands swinging through their thresholds with the delays a
// converted BAP has (a share of the period up to 0.2, rising with the band); every value 0.6, as above.
std::vector<double> Bap(BandAperiodicity kind, std::size_t frame) {
  std::vector<double> bap(22, 0.0);
  if (kind == FLAT) std::fill(bap.begin(), bap.end(), 0.6);
  if (kind == DEMO_VOICES) std::fill_n(bap.begin(), 11, 1.0);
  if (kind == CONVERTED) {
    for (std::size_t i = 0; i < 11; ++i)
      bap[i] = 0.5 + 0.5 * std::sin(0.03 * static_cast<double>(frame) + 0.7 * static_cast<double>(i));
    const double largest = *std::max_element(bap.begin(), bap.begin() + 11);
    for (std::size_t i = 0; i < 11; ++i) bap[11 + i] = std::min(0.025 * static_cast<double>(i + 1), 0.2) * largest;
  }
  return bap;
}

// Each iteration times the soft-band source through the MLSA filter at Padé order P (the iteration's time) and
// SPTK's `excite | mlsadf -P P` on the same frames, so that a loaded machine slows both alike; `of_sptk` is the
// first's share of the second. Arguments: the BAP, P (4 or 5, the orders both filters have).
void BM_SoftBandsAgainstSptk(benchmark::State& state) {
  const auto kind = static_cast<BandAperiodicity>(state.range(0));
  const auto pade = static_cast<std::size_t>(state.range(1));
  const dwtest::SptkCommand sptk;
  std::vector<double> pitch;
  std::vector<double> all_mel_cepstra;
  std::vector<std::vector<double>> mel_cepstra;
  std::vector<std::vector<double>> baps;
  for (std::size_t f = 0; f < FRAMES; ++f) {
    pitch.push_back(PitchPeriod(f));
    mel_cepstra.push_back(MelCepstrum(f));
    all_mel_cepstra.insert(all_mel_cepstra.end(), mel_cepstra.back().begin(), mel_cepstra.back().end());
    baps.push_back(Bap(kind, f));
  }
  const std::string pitch_path = sptk.WriteFloats("pitch.f", pitch);
  const std::string mc_path = sptk.WriteFloats("mc.f", all_mel_cepstra);
  const std::string command = SptkPipeline(pitch_path, mc_path, state.range(1));
  std::vector<double> samples(PERIOD);
  double ours = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    MixedExcitation source(true, MixedExcitation::GAUSSIAN);
    MlsaFilter filter(ORDER + 1);
    filter.SetPadeOrder(pade);
    filter.SetAlpha(ALPHA);
    for (std::size_t f = 0; f < FRAMES; ++f) {
      const double period = pitch[f];
      source.Start(period, baps[f].data(), baps[f].size(), PERIOD);
      for (double& sample : samples) sample = source.GetExcitation();
      source.End(period);
      filter.StartOfFrame(mel_cepstra[f].data(), PERIOD, 0);
      filter.Apply(PERIOD, samples.data());
      filter.EndOfFrame();
    }
    benchmark::DoNotOptimize(samples.data());
    const auto middle = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the SPTK commands failed");
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    theirs += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["of_sptk"] = theirs > 0.0 ? ours / theirs : 0.0;
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(SECONDS) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftBandsAgainstSptk)
    ->ArgNames({"bap", "pade"})
    ->ArgsProduct({{DEMO_VOICES, CONVERTED, FLAT}, {4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace dwsinger2
