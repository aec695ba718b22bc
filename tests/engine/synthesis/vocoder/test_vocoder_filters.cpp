/*
 * Checks the MLSA and LSP filters and their coefficient conversions, mainly against the SPTK
 * command line tools, and against closed formulas or a reference loop elsewhere. Synthetic
 * excitation, mel-cepstra and LSP frames are rounded to float first, so both sides start from the
 * same numbers. RunFilter takes a filter through StartOfFrame, Apply and EndOfFrame for each
 * frame, ToolFrames arranges the same frames for a tool, and ExpectClose compares the two signals.
 * Other tests pin down state: clamped settings, the glide between frames, and what a reset or a
 * new Padé order discards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_sptk.h"
#include "engine/synthesis/vocoder/dw_cepstrum.h"
#include "engine/synthesis/vocoder/dw_lsp_filter.h"
#include "engine/synthesis/vocoder/dw_lsp_filter_internal.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_sptk_command.h"

namespace dwsinger2 {
namespace {

using dwtest::SptkCommand;
using Frames = std::vector<std::vector<double>>;

// The filter commands below spell this out as "-p 80", so both have to change together.
constexpr std::size_t PERIOD = 80;

// Pulses every 57 samples over low noise, rounded to float as the tools read it.
std::vector<double> MakeExcitation(std::size_t samples) {
  GaussianRandomGenerator noise;
  std::vector<double> signal(samples);
  // A pulse of height sqrt(57) every 57 samples has a mean power of one; the noise keeps the
  // filter busy between pulses.
  for (std::size_t i = 0; i < samples; ++i) signal[i] = (i % 57 == 0 ? std::sqrt(57.0) : 0.0) + 0.3 * noise.Get();
  return SptkCommand::RoundToFloat(signal);
}

// Smoothly changing mel-cepstra of order `order`.
Frames MakeMelCepstra(std::size_t count, std::size_t order) {
  Frames frames(count, std::vector<double>(order + 1));
  for (std::size_t k = 0; k < count; ++k)
    for (std::size_t m = 0; m <= order; ++m) {
      const double t = static_cast<double>(k);
      // Element 0 is the gain term and stays between 0.1 and 0.7. It needs its own formula because
      // the other one divides by m.
      frames[k][m] = m == 0 ? 0.4 + 0.3 * std::sin(t)
                            : 0.6 * std::cos(0.8 * static_cast<double>(m) + 0.5 * t) / static_cast<double>(m);
    }
  for (auto& frame : frames) frame = SptkCommand::RoundToFloat(frame);
  return frames;
}

// Runs frame k over samples [k * period, (k + 1) * period) of the signal.
std::vector<double> RunFilter(IVocoderFilter& filter, const Frames& frames, std::vector<double> signal,
                              std::size_t period = PERIOD) {
  // The signal is a copy filtered in place, so callers can reuse their excitation. It must hold at
  // least one period per frame; samples beyond the last frame come back unfiltered. The filter is
  // not reset, so state from an earlier run carries over.
  for (std::size_t k = 0; k < frames.size(); ++k) {
    filter.StartOfFrame(frames[k].data(), period, 0);
    filter.Apply(period, signal.data() + k * period);
    filter.EndOfFrame();
  }
  return signal;
}

// The tools glide frame k towards frame k + 1, the engine's filters from k - 1 to k: the tools get the
// first frame twice.
std::vector<double> ToolFrames(const Frames& frames) {
  // Frames A, B become A, A, B: the tool then holds A through the first period and glides from A
  // to B in the second, as the engine does.
  std::vector<double> flat(frames.front());
  for (const auto& frame : frames) flat.insert(flat.end(), frame.begin(), frame.end());
  return flat;
}

// The tolerance is absolute for tool values up to one in size and relative above: with 2e-7, a
// value of 5 may differ by 1e-6.
void ExpectClose(const std::vector<double>& ours, const std::vector<double>& tool, double tolerance) {
  ASSERT_EQ(ours.size(), tool.size());
  for (std::size_t i = 0; i < ours.size(); ++i)
    ASSERT_NEAR(ours[i], tool[i], tolerance * std::max(1.0, std::fabs(tool[i]))) << "sample " << i;
}

TEST(MlsaFilter, ClampsPadeOrderAndAlpha) {
  MlsaFilter filter(25);
  // Orders are kept within 4 to 7, so 3 becomes 4 and 9 becomes 7.
  const std::pair<std::size_t, std::size_t> orders[] = {{0, 4}, {3, 4}, {5, 5}, {7, 7}, {9, 7}};
  for (const auto& [given, kept] : orders) {
    filter.SetPadeOrder(given);
    EXPECT_EQ(filter.GetPadeOrder(), kept) << given;
  }
  LspFilter lsp(11, 3, -1.0 / 3, false);
  // Alpha is kept within -1.0 to 0.6. The repeated 0.42 covers setting a value that is already in
  // place.
  const std::pair<double, double> alphas[] = {{0.7, 0.6}, {-2.0, -1.0}, {0.42, 0.42}, {0.42, 0.42}};
  for (const auto& [given, kept] : alphas) {
    filter.SetAlpha(given);
    lsp.SetAlpha(given);
    EXPECT_EQ(filter.GetAlpha(), kept) << given;
    EXPECT_EQ(lsp.GetAlpha(), kept) << given;
  }
  // Both filters hold 0.42 here, so the 0.55 that follows must come from Clear.
  filter.Clear();
  lsp.Clear();
  EXPECT_EQ(filter.GetAlpha(), 0.55);
  EXPECT_EQ(lsp.GetAlpha(), 0.55);
}

TEST(MlsaFilter, AgreesWithTheSptkFilterCommand) {
  const SptkCommand sptk;
  const Frames frames = MakeMelCepstra(8, 24);
  const std::string mc = sptk.WriteFloats("mc.f", ToolFrames(frames));
  const std::vector<double> excitation = MakeExcitation(frames.size() * PERIOD);
  const std::string input = sptk.WriteFloats("x.f", excitation);
  for (double alpha : {0.0, 0.42, 0.55})
    for (std::size_t pade : {4u, 5u}) {
      SCOPED_TRACE("alpha " + std::to_string(alpha) + " pade " + std::to_string(pade));
      // The filter counts coefficients including the gain, while the command's -m gives the order,
      // hence 25 against 24.
      MlsaFilter filter(25);
      filter.SetPadeOrder(pade);
      filter.SetAlpha(alpha);
      const std::vector<double> tool = sptk.Run(
          "mlsadf -m 24 -a " + std::to_string(alpha) + " -p 80 -P " + std::to_string(pade) + " '" + mc + "'", input);
      ExpectClose(RunFilter(filter, frames, excitation), tool, 2e-7);
    }
}

// The log amplitude, in dB, of the filter's impulse response over the bins of an fft_length-point FFT.
std::vector<double> ImpulseResponseDb(MlsaFilter& filter, const std::vector<double>& mc, std::size_t fft_length) {
  // Feeding a single one followed by zeros makes the filter's output its impulse response. The
  // frame spans the whole FFT and is the first one, so the coefficients hold still throughout.
  std::vector<double> x(fft_length, 0.0);
  std::vector<double> y(fft_length, 0.0);
  x[0] = 1.0;
  filter.StartOfFrame(mc.data(), fft_length, 0);
  filter.Apply(fft_length, x.data());
  EXPECT_TRUE(SptkFftr(x.data(), y.data(), fft_length));
  // The spectrum of a real signal is symmetric, so half the bins plus one suffice: 2049 for 4096
  // points.
  std::vector<double> db(fft_length / 2 + 1);
  // The transform leaves the real part in x and the imaginary part in y. Ten times the log of
  // their power equals twenty times the log of the amplitude.
  for (std::size_t k = 0; k < db.size(); ++k) db[k] = 10.0 * std::log10(x[k] * x[k] + y[k] * y[k]);
  return db;
}

// The command stops at Padé order 5; orders 6 and 7 are judged by the envelope the filter should realise.
TEST(MlsaFilter, HigherPadeOrdersApproachTheEnvelope) {
  const SptkCommand sptk;
  constexpr std::size_t FFT_LENGTH = 4096;
  std::vector<double> mc(25);
  // Dividing by the square root of m lets the terms fall off slowly, which gives a strongly
  // varying envelope.
  for (std::size_t m = 0; m < mc.size(); ++m)
    mc[m] = m == 0 ? 0.3 : 1.4 * std::cos(0.9 * static_cast<double>(m)) / std::sqrt(static_cast<double>(m));
  mc = SptkCommand::RoundToFloat(mc);
  const std::vector<double> log_amplitude =
      sptk.Run("mgc2sp -m 24 -a 0.55 -g 0 -l " + std::to_string(FFT_LENGTH) + " -o 1", mc);
  ASSERT_EQ(log_amplitude.size(), FFT_LENGTH / 2 + 1);
  double peak = 0.0;
  for (double value : log_amplitude) peak = std::max(peak, std::fabs(value));
  // Guards the test itself: with a nearly flat envelope the Padé orders would hardly differ. A
  // natural log amplitude of 4.4 is about 38 dB.
  EXPECT_GT(peak, 4.4);

  std::vector<double> errors;
  for (std::size_t pade = 4; pade <= 7; ++pade) {
    MlsaFilter filter(25);
    filter.SetPadeOrder(pade);
    filter.SetAlpha(0.55);
    const std::vector<double> db = ImpulseResponseDb(filter, mc, FFT_LENGTH);
    // Keeps the worst bin. The tool's natural logs are multiplied by 20 / ln 10, about 8.686, to
    // compare in dB.
    double error = 0.0;
    for (std::size_t k = 0; k < db.size(); ++k)
      error = std::max(error, std::fabs(db[k] - 20.0 / std::numbers::ln10 * log_amplitude[k]));
    errors.push_back(error);
  }
  // Index 0 is order 4, so these two are orders 6 and 7.
  EXPECT_LT(errors[2], 0.05);
  EXPECT_LT(errors[3], 0.05);
  // Each order must beat the one before it, not merely stay within the limit.
  for (std::size_t i = 1; i < errors.size(); ++i) EXPECT_LT(errors[i], errors[i - 1]) << "order " << i + 4;
}

TEST(MlsaFilter, FirstFrameIsFlatThenFramesGlide) {
  MlsaFilter filter(3);
  // Without warping the filter's coefficients equal the mel-cepstrum, so they can be compared with
  // the input directly.
  filter.SetAlpha(0.0);
  const std::vector<double> first = {0.1, 0.2, 0.3};
  const std::vector<double> second = {1.1, 1.2, 2.7};
  std::vector<double> samples(240, 0.0);
  filter.StartOfFrame(first.data(), 240, 0);
  // There is no earlier frame to glide from, so the first one holds its own values before and
  // after Apply.
  EXPECT_EQ(filter.CurrentCoefficients(), first);
  filter.Apply(240, samples.data());
  EXPECT_EQ(filter.CurrentCoefficients(), first);
  filter.EndOfFrame();

  // Entering at sample 100 of 240 must land 100/240 of the way: the first coefficient goes from
  // 0.1 towards 1.1 and stands near 0.517. The remaining 140 samples complete the glide.
  filter.StartOfFrame(second.data(), 240, 100);
  const std::vector<double> current = filter.CurrentCoefficients();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(current[i], first[i] + (second[i] - first[i]) * 100.0 / 240.0, 1e-12);
  filter.Apply(140, samples.data());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(filter.CurrentCoefficients()[i], second[i], 1e-12);

  // Reset drops the held frame, so the next frame is flat again instead of gliding.
  filter.Reset();
  EXPECT_TRUE(filter.CurrentCoefficients().empty());
  filter.StartOfFrame(second.data(), 240, 0);
  EXPECT_EQ(filter.CurrentCoefficients(), second);
}

// The delay line's length follows the Padé order, so a new order starts over instead of running a held
// frame on a line laid out for another order.
TEST(MlsaFilter, ChangingThePadeOrderStartsAFreshFrame) {
  const Frames frames = MakeMelCepstra(3, 24);
  const std::vector<double> excitation = MakeExcitation(2 * PERIOD);
  MlsaFilter filter(25);
  filter.SetPadeOrder(4);
  RunFilter(filter, {frames[0]}, excitation);
  ASSERT_FALSE(filter.CurrentCoefficients().empty());
  // Setting the order already in use must not interrupt the running frame.
  filter.SetPadeOrder(4);
  EXPECT_FALSE(filter.CurrentCoefficients().empty());
  filter.SetPadeOrder(7);
  EXPECT_TRUE(filter.CurrentCoefficients().empty());

  MlsaFilter fresh(25);
  fresh.SetPadeOrder(7);
  const Frames rest = {frames[1], frames[2]};
  // Exact equality with a new filter shows that neither the delay line nor a glide from frames[0]
  // survived the change.
  EXPECT_EQ(RunFilter(filter, rest, excitation), RunFilter(fresh, rest, excitation));
}

TEST(MlsaFilter, OrderZeroIsItsGainAlone) {
  for (double alpha : {0.0, 0.42}) {
    SCOPED_TRACE(alpha);
    MlsaFilter filter(1);
    filter.SetAlpha(alpha);
    const double mc = 0.7;
    std::vector<double> samples = {1.0, -2.0, 0.5, 0.0, 3.0};
    const std::vector<double> input = samples;
    filter.StartOfFrame(&mc, samples.size(), 0);
    filter.Apply(samples.size(), samples.data());
    // Only the gain term exists, so the output is the input times exp(0.7), about 2.014, with or
    // without warping.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], input[i] * std::exp(0.7), 1e-12);
  }
}

TEST(MelCepstrumToMlsaFilter, AgreesWithSptkAndClampsTheGainUnderWarping) {
  const SptkCommand sptk;
  std::vector<double> mc = MakeMelCepstra(1, 24).front();
  // Lies above the limit of 10 that applies when alpha is not zero; with alpha 0 it must come
  // through untouched.
  mc[0] = 12.0;
  std::vector<double> ours(mc.size());
  MelCepstrumToMlsaFilter(mc.data(), 24, 0.0, ours.data());
  ExpectClose(ours, sptk.Run("mc2b -m 24 -a 0", mc), 1e-7);
  EXPECT_EQ(ours[0], 12.0);

  MelCepstrumToMlsaFilter(mc.data(), 24, 0.42, ours.data());
  std::vector<double> clamped = mc;
  // The limit acts on the cepstrum before conversion. The converted gain also contains a share of
  // the next coefficient, so it need not be 10 itself.
  clamped[0] = 10.0;
  ExpectClose(ours, sptk.Run("mc2b -m 24 -a 0.42", clamped), 1e-7);

  std::vector<double> in_place = mc;
  // Source and destination may be the same buffer, so the conversion must not read a value it has
  // already overwritten.
  MelCepstrumToMlsaFilter(in_place.data(), 24, 0.42, in_place.data());
  EXPECT_EQ(in_place, ours);
}

TEST(TransformFrequency, AgreesWithSptk) {
  const SptkCommand sptk;
  std::vector<double> cepstrum = MakeMelCepstra(1, 20).front();
  std::vector<double> ours(31);
  std::vector<double> work;
  TransformFrequency(cepstrum.data(), 20, 0.42, ours.data(), 30, work);
  // The function sizes the scratch vector itself: twice the 31 output coefficients.
  EXPECT_EQ(work.size(), 62u);
  // Going from alpha 0 to 0.42 in the tool equals a single warp by 0.42.
  ExpectClose(ours, sptk.Run("freqt -m 20 -M 30 -a 0 -A 0.42", cepstrum), 1e-7);
}

// Well separated LSP frequencies of order m, moving a little with k; element 0 is the gain.
std::vector<double> MakeLsp(std::size_t order, std::size_t k, double gain) {
  std::vector<double> lsp(order + 1);
  lsp[0] = gain;
  // Frequency i stays between i - 0.5 and i - 0.1 steps of pi / (order + 1). Neighbours are thus
  // at least 0.6 steps apart, well clear of the 0.1 step that the stability check enforces.
  for (std::size_t i = 1; i <= order; ++i)
    lsp[i] = std::numbers::pi * (static_cast<double>(i) - 0.3 + 0.2 * std::sin(static_cast<double>(i + k))) /
             static_cast<double>(order + 1);
  return SptkCommand::RoundToFloat(lsp);
}

TEST(LspToLpcTransformer, AgreesWithSptk) {
  const SptkCommand sptk;
  // Even and odd orders split the predictor into its sum and difference polynomials differently,
  // so both are covered.
  for (std::size_t order : {10u, 11u}) {
    SCOPED_TRACE(order);
    const std::vector<double> lsp = MakeLsp(order, 0, 1.0);
    LspFilter::LspToLpcTransformer transformer(order);
    std::vector<double> ours(order + 1);
    // The transformer takes frequencies alone, so the gain in element 0 is skipped.
    transformer.Transform(lsp.data() + 1, ours.data());
    EXPECT_EQ(ours[0], 1.0);
    std::vector<double> tool = sptk.Run("lsp2lpc -m " + std::to_string(order) + " -q 0", lsp);
    ASSERT_EQ(tool.size(), order + 1);
    // The tool puts the gain here, whereas the transformer writes the leading one of the
    // polynomial.
    tool[0] = 1.0;
    ExpectClose(ours, tool, 1e-7);
  }
}

TEST(LspFilter, AgreesWithTheSptkFilterCommand) {
  const SptkCommand sptk;
  constexpr std::size_t ORDER = 16;
  struct Case {
    const char* name;
    double alpha;
    bool held;
  };
  // The command glides the gain in log, the filter linearly: they meet where the gain holds still.
  const Case cases[] = {{"changing frames, one gain", 0.0, false}, {"held frame", 0.42, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three stages with -1/3 correspond to the command's "-c 3".
    LspFilter filter(ORDER + 1, 3, -1.0 / 3, false);
    filter.SetAlpha(c.alpha);
    Frames lsp;
    Frames mgc;
    for (std::size_t k = 0; k < 6; ++k) {
      lsp.push_back(MakeLsp(ORDER, c.held ? 0 : k, 0.8));
      std::vector<double> coefficients(ORDER + 1);
      // The tool gets coefficients converted by the filter itself, so this test judges the
      // filtering and not the conversion.
      filter.TransformLspToMgc(lsp.back().data(), coefficients.data());
      mgc.push_back(SptkCommand::RoundToFloat(coefficients));
    }
    const std::vector<double> excitation = MakeExcitation(lsp.size() * PERIOD);
    const std::string mgc_path = sptk.WriteFloats("mgc.f", ToolFrames(mgc));
    const std::vector<double> tool = sptk.Run(
        "mglsadf -m 16 -a " + std::to_string(c.alpha) + " -c 3 -p 80 '" + mgc_path + "'", excitation);
    // The tool reads the coefficients rounded to float.
    ExpectClose(RunFilter(filter, lsp, excitation), tool, 1e-5);
  }
}

TEST(LspFilter, OrderZeroIsItsGainAlone) {
  for (bool log_gain : {false, true}) {
    SCOPED_TRACE(log_gain);
    LspFilter filter(1, 3, -1.0 / 3, log_gain);
    filter.SetAlpha(0.42);
    // With log_gain the same gain is passed as its logarithm, about 0.916. Both forms must scale
    // by 2.5, turning -2.0 into -5.0.
    const double gain = log_gain ? std::log(2.5) : 2.5;
    std::vector<double> samples = {1.0, -2.0, 0.5, 0.0, 3.0};
    const std::vector<double> input = samples;
    filter.StartOfFrame(&gain, samples.size(), 0);
    filter.Apply(samples.size(), samples.data());
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], 2.5 * input[i], 1e-12);
  }
}

TEST(LspFilter, RefusesZeroStages) {
  // Construction alone has to throw, as the lambda calls nothing else.
  dwtest::ExpectThrowWithText<std::logic_error>([] { LspFilter(11, 0, -1.0, false); },
                                                "LSP vocoder doesn't allow stage is zero.");
}

TEST(LspFilter, FirstFrameIsFlatThenFramesGlide) {
  LspFilter filter(11, 2, -0.5, false);
  const std::vector<double> first = MakeLsp(10, 0, 0.9);
  const std::vector<double> second = MakeLsp(10, 3, 1.3);
  std::vector<double> samples(240, 0.0);
  filter.StartOfFrame(first.data(), 240, 0);
  // The filter glides converted coefficients, not the LSP values, so start and target are read
  // back from the filter rather than taken from the input.
  const std::vector<double> start = filter.CurrentCoefficients();
  filter.Apply(240, samples.data());
  filter.EndOfFrame();
  ASSERT_EQ(filter.CurrentCoefficients(), start);

  filter.StartOfFrame(second.data(), 240, 100);
  const std::vector<double> glided = filter.CurrentCoefficients();
  filter.Apply(140, samples.data());
  // 100 + 140 samples complete the frame, so this is where the glide ends.
  const std::vector<double> target = filter.CurrentCoefficients();
  for (std::size_t i = 0; i < start.size(); ++i) {
    EXPECT_NEAR(glided[i], start[i] + (target[i] - start[i]) * 100.0 / 240.0, 1e-12);
    // Equal start and target would let the glide check pass without proving anything.
    EXPECT_NE(target[i], start[i]);
  }
}

// Four passes at most of the same adjustment.
std::vector<double> FourPassReference(std::vector<double> lsp) {
  const std::size_t order = lsp.size() - 1;
  // A tenth of the even spacing; for order 10 this is about 0.0286.
  const double delta = 0.1 * std::numbers::pi / static_cast<double>(order + 1);
  for (int pass = 0; pass < 4; ++pass) {
    // Runs upwards in place, so a frequency just pushed up counts in the next gap. A gap of 0.01
    // with the delta above moves both neighbours by about 0.0093.
    for (std::size_t j = 1; j < order; ++j) {
      const double gap = lsp[j + 1] - lsp[j];
      if (gap < delta) {
        lsp[j] -= 0.5 * (delta - gap);
        lsp[j + 1] += 0.5 * (delta - gap);
      }
    }
    // The outer limits come after the pairs and may narrow a gap again, which is left to the next
    // pass.
    lsp[1] = std::max(lsp[1], delta);
    lsp[order] = std::min(lsp[order], std::numbers::pi - delta);
  }
  return lsp;
}

TEST(LspStabilityCheck, PushesFrequenciesApartAndInside) {
  constexpr std::size_t ORDER = 10;
  const double delta = 0.1 * std::numbers::pi / (ORDER + 1);

  std::vector<double> lsp = MakeLsp(ORDER, 0, 1.0);
  lsp[1] = 0.0;
  detail::CheckLspStability(lsp.data(), ORDER);
  // The limit is assigned rather than added up, so the match is exact.
  EXPECT_EQ(lsp[1], delta);

  lsp = MakeLsp(ORDER, 0, 1.0);
  const double old = lsp[5];
  // Two equal frequencies must move apart by half of delta each, keeping their midpoint and
  // leaving the others and the gain untouched.
  lsp[6] = old;
  const std::vector<double> before = lsp;
  detail::CheckLspStability(lsp.data(), ORDER);
  EXPECT_NEAR(lsp[6] - lsp[5], delta, 1e-15);
  EXPECT_NEAR(0.5 * (lsp[5] + lsp[6]), old, 1e-15);
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u}) EXPECT_EQ(lsp[i], before[i]) << i;

  // A cluster that needs more than four passes stops after the fourth.
  lsp = MakeLsp(ORDER, 0, 1.0);
  // Six frequencies only 1e-4 apart need a spread of five deltas, about 0.143, which four passes
  // cannot reach.
  for (std::size_t i = 3; i <= 8; ++i) lsp[i] = 1.2 + 1e-4 * static_cast<double>(i);
  const std::vector<double> reference = FourPassReference(lsp);
  detail::CheckLspStability(lsp.data(), ORDER);
  // Exact equality ties the check to the reference's order of steps as well as its number of
  // passes.
  EXPECT_EQ(lsp, reference);
  // Confirms that some gap is still too narrow, so the pass limit was really met; the 1e-12
  // ignores rounding.
  bool crowded = false;
  for (std::size_t i = 1; i < ORDER; ++i) crowded = crowded || lsp[i + 1] - lsp[i] < delta - 1e-12;
  EXPECT_TRUE(crowded);

  // Order 1 has no pairs, just the outer limits. Delta is 0.1 * pi / 2, so 3.14 is pulled down to
  // 0.95 * pi, about 2.985.
  std::vector<double> single = {1.0, 3.14};
  detail::CheckLspStability(single.data(), 1);
  EXPECT_EQ(single[1], std::numbers::pi - 0.05 * std::numbers::pi);
}

}  // namespace
}  // namespace dwsinger2
