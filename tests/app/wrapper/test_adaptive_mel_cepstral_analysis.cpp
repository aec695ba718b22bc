/*
 * Feeds signals sample by sample to AdaptiveMelCepstralAnalysis::Run and checks the excitation it
 * returns and the cepstrum it fills in. The analysis object is const throughout; what carries over
 * from one sample to the next sits in the Buffer passed along, so a new Buffer starts a new
 * signal. The results are held against a fresh buffer, closed formulas, a bound, a flatness
 * measure and SPTK's amcep command. Random inputs use fixed seeds, so that a run can be repeated.
 */
#include "app/wrapper/adaptive_mel_cepstral_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <juce_core/juce_core.h>

#include "tests/support/dw_allocation_counter.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// The largest excitation value: the current sample always weighs (1 - lambda) in epsilon.
const double BOUND = 1.0 / std::sqrt(1.0 - 0.966889016);

// Spectral flatness (geometric over arithmetic mean) of averaged 128-point periodograms.
double Flatness(const std::vector<double>& signal) {
  // A last block shorter than 128 samples is left out. A signal with no full block, or one of pure
  // zeros, ends in 0 / 0 and gives NaN.
  constexpr size_t N = 128;
  std::vector<double> power(N / 2, 0.0);
  for (size_t start = 0; start + N <= signal.size(); start += N) {
    // Starting at 1 leaves out the constant component, so an offset in the signal does not count;
    // bin k is stored at k - 1.
    for (size_t k = 1; k <= N / 2; ++k) {
      std::complex<double> sum;
      for (size_t n = 0; n < N; ++n) sum += signal[start + n] * std::polar(1.0, -2.0 * PI * k * n / N);
      power[k - 1] += std::norm(sum);
    }
  }
  double logSum = 0.0;
  double sum = 0.0;
  for (double p : power) {
    logSum += std::log(p);
    sum += p;
  }
  // The mean of the logs gives the geometric mean without a product that could overflow. Two bins
  // of 1 and 4 would give 2 / 2.5 = 0.8; equal bins give 1, the largest value possible.
  return std::exp(logSum / power.size()) / (sum / power.size());
}

// The host's start resets the analysis on the audio thread: in place, and as a fresh buffer would run.
TEST(AdaptiveMelCepstralAnalysis, AResetBufferRunsAsAFreshOneWithoutAllocating) {
  const AdaptiveMelCepstralAnalysis analysis;
  const auto sample = [](int i) { return 8000.0 * std::sin(0.05 * i) + 3000.0 * std::sin(0.31 * i); };
  AdaptiveMelCepstralAnalysis::Buffer used;
  // Sized to the 30 coefficients beforehand, so that Run has no reason to grow it while
  // allocations are counted.
  std::vector<double> cepstrum(30, 0.0);
  for (int i = 0; i < 500; ++i) analysis.Run(sample(i), used, cepstrum);

  std::vector<double> afterReset(300, 0.0);
  // Counting covers the reset and the 300 runs only: afterReset is allocated before it, and the
  // fresh buffer is made after the count has been read.
  const dwtest::AllocationCounter counter;
  analysis.Reset(used);
  for (int i = 0; i < 300; ++i) afterReset[static_cast<size_t>(i)] = analysis.Run(sample(i), used, cepstrum);
  EXPECT_EQ(counter.Calls(), 0u);
  AdaptiveMelCepstralAnalysis::Buffer fresh;
  std::vector<double> freshCepstrum(30, 0.0);
  for (int i = 0; i < 300; ++i) {
    // The comparison is exact. The used cepstrum still held the values of the first 500 samples
    // after the reset, so it must not influence the excitation either.
    ASSERT_EQ(afterReset[static_cast<size_t>(i)], analysis.Run(sample(i), fresh, freshCepstrum)) << i;
  }
}

TEST(AdaptiveMelCepstralAnalysis, TheFirstSampleIsTheErrorOverItsRunningRms) {
  const AdaptiveMelCepstralAnalysis analysis;
  struct Case {
    double x;
    double expected;
  };
  // Run scales by 1 / 32768, so 16384 becomes 0.5 and 65536 becomes 2. The running mean square
  // starts at 1: an error energy of 0.25 lies below it and takes the slow factor 0.9957999, while
  // 4 lies above it and takes the faster 0.966889016.
  const Case cases[] = {
      {16384, 0.5 / std::sqrt(0.9957999 + 0.0042001 * 0.25)},
      {65536, 2.0 / std::sqrt(0.966889016 + 0.033110984 * 4)},
      {0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    AdaptiveMelCepstralAnalysis::Buffer buffer;
    std::vector<double> cepstrum;
    EXPECT_NEAR(analysis.Run(c.x, buffer, cepstrum), c.expected, 1e-12);
    EXPECT_EQ(cepstrum.size(), 30u);
  }
  // These two lines do not call the analysis; they pin the formulas of the table to plain numbers.
  EXPECT_NEAR(0.5 / std::sqrt(0.9957999 + 0.0042001 * 0.25), 0.500789, 1e-6);
  EXPECT_NEAR(2.0 / std::sqrt(0.966889016 + 0.033110984 * 4), 1.907504, 1e-6);
}

// When the error energy exceeds the old epsilon, the new one holds at least 0.033110984 of it,
// which limits the ratio to 5.4956. Otherwise the new epsilon is no smaller than the error energy
// and the ratio stays within 1, so the slower factor needs no wider bound.
TEST(AdaptiveMelCepstralAnalysis, NoInputDrivesTheExcitationPastItsBound) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 8000.0);
  std::vector<std::vector<double>> inputs(3);
  for (int i = 0; i < 20000; ++i) inputs[0].push_back(noise(random));
  for (int i = 0; i < 20000; ++i) inputs[1].push_back(i % 400 == 0 ? 32767.0 : 0.0);
  // A square wave of 37 samples per half period, far beyond the 16-bit range; the other two are
  // noise and single peaks every 400 samples.
  for (int i = 0; i < 20000; ++i) inputs[2].push_back((i / 37) % 2 == 0 ? 1e6 : -1e6);
  const AdaptiveMelCepstralAnalysis analysis;
  for (size_t k = 0; k < inputs.size(); ++k) {
    SCOPED_TRACE(k);
    AdaptiveMelCepstralAnalysis::Buffer buffer;
    std::vector<double> cepstrum;
    double largest = 0.0;
    for (double x : inputs[k]) {
      const double value = analysis.Run(x, buffer, cepstrum);
      ASSERT_TRUE(std::isfinite(value));
      largest = std::max(largest, std::fabs(value));
    }
    EXPECT_LE(largest, BOUND + 1e-9);
    // Without this, an analysis that returned nothing but zeros would pass.
    EXPECT_GT(largest, 0.0);
  }
  EXPECT_NEAR(BOUND, 5.4956, 1e-4);
}

TEST(AdaptiveMelCepstralAnalysis, SilenceKeepsTheExcitationAtZeroAsEpsilonDecays) {
  const AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer buffer;
  std::vector<double> cepstrum;
  double epsilon = 1.0;
  // Epsilon shrinks by the slow factor per sample and needs about 8750 samples to get from 1 to
  // the floor of 1e-16, so 10000 samples also cover the floor.
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(analysis.Run(0.0, buffer, cepstrum), 0.0);
    epsilon = std::max(epsilon * 0.9957999, 1e-16);
    // The tolerance is relative, since a fixed one would accept anything near 1e-16.
    ASSERT_NEAR(buffer.previous_epsilon, epsilon, epsilon * 1e-9) << i;
  }
  EXPECT_EQ(buffer.previous_epsilon, 1e-16);
  // Coefficient 0 carries the gain as half the log of epsilon, here about -18.42.
  EXPECT_NEAR(buffer.coefficients[0], 0.5 * std::log(1e-16), 1e-9);
}

TEST(AdaptiveMelCepstralAnalysis, TheExcitationOfAnArProcessIsFlatterThanIt) {
  // AR(10): resonances at 0.1 and 0.3 of the rate, poles at radius 0.95 and 0.9, and three more pairs.
  std::vector<double> a(11, 0.0);
  std::vector<std::complex<double>> poles;
  for (const auto& [radius, frequency] : std::vector<std::pair<double, double>>{
           {0.95, 0.1}, {0.9, 0.3}, {0.7, 0.2}, {0.6, 0.4}, {0.5, 0.05}}) {
    // Poles come in conjugate pairs, so the multiplied polynomial has real coefficients and only
    // rounding is lost when the imaginary parts are dropped.
    poles.push_back(std::polar(radius, 2 * PI * frequency));
    poles.push_back(std::polar(radius, -2 * PI * frequency));
  }
  std::vector<std::complex<double>> polynomial{1.0};
  for (const auto& pole : poles) {
    // Multiplies the polynomial by (1 - pole / z): {1} and a pole p give {1, -p}. The leading
    // coefficient stays 1, which is why the recursion below starts at i = 1.
    std::vector<std::complex<double>> next(polynomial.size() + 1, 0.0);
    for (size_t i = 0; i < polynomial.size(); ++i) {
      next[i] += polynomial[i];
      next[i + 1] -= pole * polynomial[i];
    }
    polynomial = next;
  }
  for (size_t i = 0; i < a.size(); ++i) a[i] = polynomial[i].real();

  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 300.0);
  std::vector<double> signal(40000, 0.0);
  for (size_t n = 0; n < signal.size(); ++n) {
    double y = noise(random);
    for (size_t i = 1; i < a.size() && i <= n; ++i) y -= a[i] * signal[n - i];
    signal[n] = y;
  }
  const AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer buffer;
  std::vector<double> cepstrum;
  std::vector<double> excitation;
  for (double x : signal) excitation.push_back(analysis.Run(x, buffer, cepstrum));
  // After the analysis has settled.
  const std::vector<double> input(signal.begin() + 20000, signal.end());
  const std::vector<double> output(excitation.begin() + 20000, excitation.end());
  EXPECT_GT(Flatness(output), 2.0 * Flatness(input));
}

TEST(AdaptiveMelCepstralAnalysis, AnUnstableCepstrumIsScaledBeforeTheNextSample) {
  const AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer buffer;
  std::vector<double> cepstrum;
  analysis.Run(0.0, buffer, cepstrum);
  // With no error the gradients stay 0: only the check moves the coefficients.
  buffer.coefficients[1] = 6.0;
  buffer.coefficients[2] = 4.0;
  analysis.Run(0.0, buffer, cepstrum);
  // The magnitudes 6 and 4 sum to 10, above the limit of 7.65, so both shrink by 0.765 to 4.59 and
  // 3.06. Coefficient 0 is slightly negative by now; the divisor of exactly 10 shows that it stays
  // out of the sum.
  EXPECT_NEAR(buffer.coefficients[1], 6.0 * 7.65 / 10.0, 1e-12);
  EXPECT_NEAR(buffer.coefficients[2], 4.0 * 7.65 / 10.0, 1e-12);
  EXPECT_NEAR(buffer.coefficients[0], 0.5 * std::log(buffer.previous_epsilon), 1e-12);
  EXPECT_EQ(cepstrum, buffer.coefficients);

  // A sum at the threshold stays.
  buffer.coefficients[1] = 7.65;
  buffer.coefficients[2] = 0.0;
  analysis.Run(0.0, buffer, cepstrum);
  EXPECT_EQ(buffer.coefficients[1], 7.65);
}

}  // namespace

// SPTK's amcep command over the same AR(2) signal, with one forgetting factor and momentum for both regimes:
// the prediction errors and the cepstrum follow it sample by sample.
TEST(AdaptiveMelCepstralAnalysis, FollowsSptksCommandOnASignalThatStaysStable) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 0.02);
  std::vector<float> signal(4000);
  double x1 = 0.0;
  double x2 = 0.0;
  for (float& x : signal) {
    // The recursion runs on doubles; only the stored sample is rounded to float, the format the
    // command reads.
    const double x0 = 1.3 * x1 - 0.6 * x2 + noise(random);
    x = static_cast<float>(x0);
    x2 = x1;
    x1 = x0;
  }

  const juce::TemporaryFile input(".f32");
  const juce::TemporaryFile errors(".f32");
  const juce::TemporaryFile cepstra(".f32");
  ASSERT_TRUE(input.getFile().replaceWithData(signal.data(), signal.size() * sizeof(float)));
  // Order 29 gives 30 coefficients per sample. The errors go to the named file and the cepstra to
  // standard output, so a shell is needed for the redirections.
  const juce::String command = juce::String(DW_SPTK_AMCEP) + " -m 29 -a 0 -P 5 -l 0.98 -t 0.9 -k 0.1 -e 1e-16 '" +
                               errors.getFile().getFullPathName() + "' < '" + input.getFile().getFullPathName() +
                               "' > '" + cepstra.getFile().getFullPathName() + "'";
  juce::ChildProcess sptk;
  ASSERT_TRUE(sptk.start(juce::StringArray{"/bin/sh", "-c", command}));
  sptk.waitForProcessToFinish(60000);
  ASSERT_EQ(sptk.getExitCode(), 0u);
  const auto floats = [](const juce::File& file) {
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const float* values = static_cast<const float*>(data.getData());
    return std::vector<float>(values, values + data.getSize() / sizeof(float));
  };
  const std::vector<float> expectedErrors = floats(errors.getFile());
  const std::vector<float> expectedCepstra = floats(cepstra.getFile());
  ASSERT_EQ(expectedErrors.size(), signal.size());
  ASSERT_EQ(expectedCepstra.size(), signal.size() * 30);

  AdaptiveMelCepstralAnalysis::Configuration configuration;
  // With equal factors it makes no difference which regime a sample falls into, and the raw
  // prediction error is returned instead of the one divided by its running RMS.
  configuration.forgetting_factor_rising = configuration.forgetting_factor = 0.98;
  configuration.momentum_rising = configuration.momentum = 0.9;
  configuration.normalise_error = false;
  const AdaptiveMelCepstralAnalysis analysis(configuration);
  AdaptiveMelCepstralAnalysis::Buffer buffer;
  std::vector<double> cepstrum;
  for (size_t n = 0; n < signal.size(); ++n) {
    // The command read the samples unscaled, so the factor undoes the division by 32768 inside
    // Run.
    const double error = analysis.Run(static_cast<double>(signal[n]) * 32768.0, buffer, cepstrum);
    // The fixed part of the tolerance covers values near 0, where the relative part vanishes.
    ASSERT_NEAR(error, expectedErrors[n], 1e-5 + 1e-4 * std::abs(error)) << "sample " << n;
    for (size_t m = 0; m < 30; ++m) {
      const double expected = expectedCepstra[n * 30 + m];
      ASSERT_NEAR(cepstrum[m], expected, 1e-5 + 1e-4 * std::abs(expected)) << "sample " << n << ", b" << m;
    }
  }
}
