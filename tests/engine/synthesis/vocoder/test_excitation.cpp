/*
 * Checks the random generators and the excitation sources, which turn a pitch period and band
 * values into pulses and noise, against fixed numbers and separately computed mixes. A frame is
 * Start, one GetExcitation per sample, then End; a period of 0 means unvoiced. Sources carry
 * phase, period, noise position and filter rings from frame to frame, so the order of frames
 * matters and a test that needs a clean start makes a new source or resets it. Expected noise
 * comes from a second generator of the same kind, which works because the sequences are fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "engine/synthesis/vocoder/dw_fast_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter_based_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"
#include "engine/synthesis/vocoder/dw_simple_excitation.h"
#include "tests/support/dw_expect_message.h"

namespace dwsinger2 {
namespace {

std::vector<double> Draw(IRandomGenerator& generator, std::size_t count) {
  std::vector<double> values(count);
  for (double& value : values) value = generator.Get();
  return values;
}

// One frame through a source: Start, frame_length samples, End.
std::vector<double> RunFrame(IExcitation& source, double period, const std::vector<double>& bap,
                             std::size_t frame_length) {
  source.Start(period, bap.data(), bap.size(), frame_length);
  std::vector<double> samples(frame_length);
  for (double& sample : samples) sample = source.GetExcitation();
  // Ends the frame on its own period, from which the next voiced frame glides to its new one.
  source.End(period);
  return samples;
}

TEST(RandomGenerators, GiveTheirFixedSequencesAgainAfterReset) {
  GaussianRandomGenerator gaussian;
  const std::vector<double> first = Draw(gaussian, 21);
  // Pinned as numbers, since comparing two runs alone would not notice a changed sequence.
  EXPECT_NEAR(first[0], 0.0561839, 1e-7);
  EXPECT_NEAR(first[1], -1.3134912, 1e-7);
  EXPECT_NEAR(first[2], -1.9127112, 1e-7);
  gaussian.Reset();
  EXPECT_EQ(Draw(gaussian, 21), first);

  SequenceRandomGenerator sequence;
  std::vector<double> expected;
  for (int i = 0; i < 30; ++i) expected.push_back(i % 2 == 0 ? -1.0 : 1.0);
  // Thirty alternating values could come from a simple toggle; these five break the pattern and
  // tell the sequence apart.
  for (double value : {-1.0, -1.0, -1.0, -1.0, 1.0}) expected.push_back(value);
  EXPECT_EQ(Draw(sequence, expected.size()), expected);
  sequence.Reset();
  EXPECT_EQ(Draw(sequence, expected.size()), expected);
}

// Finds pulses as the samples that are not zero, so it suits voiced output without noise.
std::vector<std::size_t> Pulses(const std::vector<double>& samples) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0.0) positions.push_back(i);
  return positions;
}

TEST(SimpleExcitation, PulsesStartOnTheFirstVoicedSampleAndGlide) {
  SimpleExcitation source;
  const std::vector<double> unvoiced = RunFrame(source, 0.0, {}, 30);
  GaussianRandomGenerator noise;
  // Unvoiced samples are the generator's values unscaled, from its first draw on.
  EXPECT_EQ(unvoiced, Draw(noise, 30));

  // A voiced run starts with a pulse; the phase counter then reaches the period one sample early.
  const std::vector<double> steady = RunFrame(source, 10.0, {}, 40);
  EXPECT_EQ(Pulses(steady), (std::vector<std::size_t>{0, 9, 19, 29, 39}));
  EXPECT_EQ(steady[0], std::sqrt(10.0));
  EXPECT_EQ(steady[9], std::sqrt(10.0));

  // Across the next frame the period glides from 10 to 20 by 0.25 a sample; each pulse is sqrt of the
  // period at its sample.
  const std::vector<double> gliding = RunFrame(source, 20.0, {}, 40);
  // The last pulse was at sample 39 of the frame before. At sample 12 the distance is 13 and the
  // period 10 + 12 × 0.25 = 13, so a pulse is due. At sample 29 the distance of 17 is still below
  // 17.25; at 30 it is 18 against 17.5.
  EXPECT_EQ(Pulses(gliding), (std::vector<std::size_t>{12, 30}));
  EXPECT_EQ(gliding[12], std::sqrt(13.0));
  EXPECT_EQ(gliding[30], std::sqrt(17.5));

  // Unvoiced again, then voiced: the run starts with a pulse once more.
  RunFrame(source, 0.0, {}, 40);
  // The period does not glide up from the unvoiced 0: the spacing is that of 8 from the start.
  EXPECT_EQ(Pulses(RunFrame(source, 8.0, {}, 20)), (std::vector<std::size_t>{0, 7, 15}));
}

// A frame for eleven bands: the voicing of band i is at i and its delay, as a fraction of the
// period, at 11 + i.
std::vector<double> BandBap(double voicing, double delay) {
  std::vector<double> bap(22, delay);
  for (std::size_t i = 0; i < 11; ++i) bap[i] = voicing;
  return bap;
}

TEST(MixedExcitation, RefusesWrongFramesWithItsMessages) {
  MixedExcitation source(false, MixedExcitation::GAUSSIAN);
  dwtest::ExpectThrowWithText<std::runtime_error>([&] { source.GetExcitation(); },
                                                  "MixedExcitation::GetExcitation() Not started.");
  for (std::size_t dimension : {21u, 23u}) {
    const std::vector<double> bap(dimension, 0.5);
    dwtest::ExpectThrowWithText<std::runtime_error>(
        [&] { source.Start(100.0, bap.data(), dimension, 80); },
        "MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
  }
  const std::vector<double> bap = BandBap(0.5, 0.0);
  dwtest::ExpectThrowWithText<std::runtime_error>([&] { source.Start(100.0, bap.data(), 22, 0); },
                                                  "MixedExcitation::GetExcitation() Frame period iz zero.");
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [] { MixedExcitation(false, static_cast<MixedExcitation::RandomAlgorithm>(2)); }, "Unknown random algorithm.");
}

TEST(MixedExcitation, BandFiltersHaveTheirTellingValues) {
  const MixedExcitation::BandFilterTable& table = MixedExcitation::COEFFICIENT();
  EXPECT_NEAR(table[0][0], -0.00037550478010, 1.2e-8);
  EXPECT_NEAR(table[0][80], 0.0405762866, 1.2e-8);
  EXPECT_NEAR(table[10][80], 0.3320477605, 1.2e-8);
  for (std::size_t k = 0; k < MixedExcitation::BAND_FILTER_LENGTH; ++k) {
    double sum = 0.0;
    for (const auto& row : table) {
      sum += row[k];
      EXPECT_NEAR(row[k], row[MixedExcitation::BAND_FILTER_LENGTH - 1 - k], 1e-15);
    }
    // Summed over the bands, the rows come close to a single 1 at tap 80. Bands that all get the
    // same input therefore give that input back, 80 samples late.
    EXPECT_NEAR(sum, k == 80 ? 1.0 : 0.0, 0.004) << k;
  }
}

TEST(MixedExcitation, UnvoicedNoiseLandsAtTheFilterCentre) {
  MixedExcitation source(false, MixedExcitation::M_SEQUENCE);
  source.SetWeights(1.0, 1.0, 0.5);
  const std::vector<double> samples = RunFrame(source, 0.0, BandBap(0.0, 0.0), 200);
  SequenceRandomGenerator noise;
  const std::vector<double> drawn = Draw(noise, 200);
  // The third weight scales unvoiced noise. The noise skips the band filters but is set back by
  // their 80 samples, so it stays in time with voiced sound.
  for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(samples[i], i < 80 ? 0.0 : 0.5 * drawn[i - 80]) << i;
}

// A single pulse (period 1024, height 32) with noise weights 0: what each band adds is its filter row.
constexpr double SINGLE_PERIOD = 1024.0;
std::vector<double> SinglePulse(MixedExcitation& source, const std::vector<double>& bap, std::size_t samples) {
  // The next pulse is due about 1,024 samples on, past the 200 or 400 that the tests read, so the
  // one at sample 0 stands alone.
  source.SetWeights(1.0, 0.0, 0.0);
  return RunFrame(source, SINGLE_PERIOD, bap, samples);
}

TEST(MixedExcitation, VoicedBandsAddTheirRowsAtTheirDelays) {
  const MixedExcitation::BandFilterTable& table = MixedExcitation::COEFFICIENT();
  const double pulse = 32.0;
  struct Case {
    const char* name;
    double band_0_delay;  // ignored: band 0 never waits
    double band_2_delay;
    double band_7_delay;
    std::size_t expected_2;
    std::size_t expected_7;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Delays come back to samples when multiplied by the period of 1,024: 11.5 rounds to 12, and
  // -25.4 loses its sign and rounds to 25. A delay of 1,027 wraps to 3. The product with 1e300 is
  // still finite, so it tests the wrapping and not the check for infinity.
  const Case cases[] = {
      {"rounded half up", 0.3, 11.5 / SINGLE_PERIOD, -25.4 / SINGLE_PERIOD, 12, 25},
      {"not finite counts as 0", 0.0, nan, inf, 0, 0},
      {"beyond the ring wraps", 0.0, 1027.0 / SINGLE_PERIOD, 1e300, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixedExcitation source(false, MixedExcitation::GAUSSIAN);
    // Bands left at 0 are unvoiced, and with the noise weights at 0 they add nothing.
    std::vector<double> bap(22, 0.0);
    bap[0] = bap[2] = 0.5;
    bap[7] = 0.95;
    bap[11] = c.band_0_delay;
    bap[13] = c.band_2_delay;
    bap[18] = c.band_7_delay;
    const std::vector<double> samples = SinglePulse(source, bap, 400);
    std::vector<double> expected(400, 0.0);
    for (std::size_t k = 0; k < MixedExcitation::BAND_FILTER_LENGTH; ++k) {
      // The rows overlap in time, so they are added up and not assigned.
      expected[k] += pulse * table[0][k];
      expected[c.expected_2 + k] += pulse * table[2][k];
      expected[c.expected_7 + k] += pulse * table[7][k];
    }
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-12) << i;
  }
}

TEST(MixedExcitation, SoftBandsAtTheirThresholdsTakeHalfThePulse) {
  MixedExcitation source(true, MixedExcitation::GAUSSIAN);
  // Sets the first two thresholds. Bands 2 to 5 at 0.4 and bands 6 to 10 at 0.9 sit on the values
  // the call leaves in place, so all eleven bands are exactly at their thresholds.
  source.SetBapThreshold({0.3, 0.35});
  std::vector<double> bap = BandBap(0.4, 0.0);
  bap[0] = 0.3;
  bap[1] = 0.35;
  for (std::size_t i = 6; i < 11; ++i) bap[i] = 0.9;
  const std::vector<double> samples = SinglePulse(source, bap, 200);
  const double pulse = 32.0;
  for (std::size_t k = 0; k < MixedExcitation::BAND_FILTER_LENGTH; ++k) {
    double sum = 0.0;
    for (const auto& row : MixedExcitation::COEFFICIENT()) sum += row[k];
    EXPECT_NEAR(samples[k], 0.5 * pulse * sum, 1e-12) << k;
  }
}

TEST(MixedExcitation, ResetStartsOver) {
  MixedExcitation source(true, MixedExcitation::GAUSSIAN);
  const std::vector<double> bap = BandBap(0.5, 0.1);
  const std::vector<double> first = RunFrame(source, 50.0, bap, 300);
  // Different values here leave another period, noise position and ring content for Reset() to
  // clear.
  RunFrame(source, 70.0, BandBap(0.2, 0.3), 300);
  source.Reset();
  EXPECT_EQ(RunFrame(source, 50.0, bap, 300), first);
}

// What the fast source should give: each sample adds its pulse p and noise v through the taps chosen by
// the two deciding BAP values.
std::vector<double> FastReference(bool low_voiced, bool high_voiced, const std::vector<double>& pulses,
                                  const std::vector<double>& noise) {
  const auto& low = FastMixedExcitation::FILTER_COEFFICIENT_LOW;
  const auto& high = FastMixedExcitation::FILTER_COEFFICIENT_HIGH;
  // The extra 31 places give the last sample's taps room; they are cut off again before returning.
  std::vector<double> out(pulses.size() + 31, 0.0);
  for (std::size_t j = 0; j < pulses.size(); ++j) {
    const double p = pulses[j];
    const double v = noise[j];
    for (std::size_t k = 0; k < 31; ++k) {
      // When both bands take the same signal it passes whole at the centre tap, 15, which keeps
      // the same delay as the filtered mix.
      if (low_voiced == high_voiced)
        out[j + k] += k == 15 ? (low_voiced ? p : v) : 0.0;
      else
        out[j + k] += low_voiced ? p * low[k] + v * high[k] : v * low[k] + p * high[k];
    }
  }
  out.resize(pulses.size());
  return out;
}

TEST(FastMixedExcitation, SplitsTwoBandsByBapValuesZeroAndSix) {
  struct Case {
    const char* name;
    double b0;
    double b6;
    bool low_voiced;
    bool high_voiced;
  };
  // The thresholds are the float values of 0.4 and 0.9: 0.4 itself stays below, 0.9 itself passes.
  const Case cases[] = {
      {"both voiced", 0.41, 0.9, true, true},
      {"low voiced", 0.41, 0.89, true, false},
      {"high voiced", 0.4, 0.95, false, true},
      {"both noise", 0.4, 0.85, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FastMixedExcitation source(MixedExcitation::M_SEQUENCE);
    source.SetWeights(5.0, 5.0, 5.0);  // not used by the fast source
    std::vector<double> bap(9, 0.0);
    bap[0] = c.b0;
    bap[6] = c.b6;
    const std::vector<double> samples = RunFrame(source, 20.0, bap, 100);
    std::vector<double> pulses(100, 0.0);
    // The first pulse is on sample 0 and the next at 19, not 20, as the phase counter runs one
    // sample ahead after the start.
    for (std::size_t i : {0, 19, 39, 59, 79, 99}) pulses[i] = std::sqrt(20.0);
    SequenceRandomGenerator noise;
    const std::vector<double> expected = FastReference(c.low_voiced, c.high_voiced, pulses, Draw(noise, 100));
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], expected[i], 1e-12) << i;
  }
}

TEST(FastMixedExcitation, TakesAnyDimensionAboveSix) {
  FastMixedExcitation source(MixedExcitation::GAUSSIAN);
  const std::vector<double> bap(22, 0.5);
  // The value at index 6 decides the upper band, so seven values are the fewest that will do.
  EXPECT_THROW(source.Start(50.0, bap.data(), 6, 80), std::runtime_error);
  EXPECT_NO_THROW(source.Start(50.0, bap.data(), 7, 80));
  EXPECT_NO_THROW(source.Start(50.0, bap.data(), 22, 80));
  EXPECT_EQ(FastMixedExcitation::FILTER_COEFFICIENT_LOW[16], FastMixedExcitation::FILTER_COEFFICIENT_LOW[14]);
  EXPECT_EQ(FastMixedExcitation::FILTER_COEFFICIENT_HIGH[30], 0.00554149);
}

TEST(MlsaFilterBasedMixedExcitation, MixesByTheBapEnvelope) {
  constexpr std::size_t DIMENSION = 10;
  constexpr std::size_t LENGTH = 240;
  struct Case {
    const char* name;
    double c0;
    double noise_gain;
    double pulse_gain;
  };
  // Log-odds 0: half noise, half pulse. Log-odds 20: the pulses pass whole and the noise falls to the
  // filters' gain floor of e^-5.
  const Case cases[] = {{"even", 0.0, 0.5, 0.5}, {"voiced", 20.0, std::exp(-5.0), 1.0 - 1.0 / (std::exp(20.0) + 1.0)}};
  // The noise's share is 1 / (e^c0 + 1). For 20 that is about 2e-9, whose logarithm of -20 lies
  // below the floor of -5, so the noise keeps a gain of e^-5, about 0.0067.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MlsaFilterBasedMixedExcitation source(DIMENSION);
    // With the other coefficients at 0 the envelope is flat, and each filter comes down to a plain
    // gain.
    std::vector<double> bap(DIMENSION, 0.0);
    bap[0] = c.c0;
    std::vector<double> samples = RunFrame(source, 60.0, bap, LENGTH);
    std::vector<double> more = RunFrame(source, 60.0, bap, LENGTH);
    samples.insert(samples.end(), more.begin(), more.end());
    GaussianRandomGenerator noise;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double pulse = i == 0 || (i + 1) % 60 == 0 ? std::sqrt(60.0) : 0.0;
      // The noise is drawn on pulse samples too; leaving it out there would put the two generators
      // out of step. The index runs on over both frames, so the second one must carry on the first
      // one's phase.
      EXPECT_NEAR(samples[i], c.noise_gain * noise.Get() + c.pulse_gain * pulse, 1e-9) << i;
    }
  }
}

TEST(MlsaFilterBasedMixedExcitation, ReportsConversionFailures) {
  std::vector<double> bap(130, 0.0);
  MlsaFilterBasedMixedExcitation too_wide(130);
  dwtest::ExpectThrowWithText<std::logic_error>([&] { too_wide.Start(60.0, bap.data(), 130, 80); }, "mcep2sp");
  MlsaFilterBasedMixedExcitation source(10);
  // The source was made for 10 coefficients and is handed 12, so the size given at the start has
  // to match the one it was built with.
  dwtest::ExpectThrowWithText<std::logic_error>([&] { source.Start(60.0, bap.data(), 12, 80); }, "mcep2sp");
  bap[0] = 800.0;  // the noise's share underflows to 0: no periodogram to analyse
  dwtest::ExpectThrowWithText<std::logic_error>([&] { source.Start(60.0, bap.data(), 10, 80); }, "sp2mcep");
}

}  // namespace
}  // namespace dwsinger2
