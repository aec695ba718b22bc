#include "engine/foundation/dw_sptk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/dw_sptk_command.h"

namespace dwsinger2 {
namespace {

std::vector<double> MakeCepstrum(std::size_t order) {
  std::vector<double> cepstrum(order + 1);
  for (std::size_t m = 0; m <= order; ++m)
    cepstrum[m] = m == 0 ? -0.7 : 0.8 * std::sin(1.3 * static_cast<double>(m)) / static_cast<double>(m);
  return dwtest::SptkCommand::RoundToFloat(cepstrum);
}

TEST(SptkHalfSpectrum, LogAmplitudeAgreesWithTheCommand) {
  const dwtest::SptkCommand sptk;
  for (std::size_t order : {0u, 1u, 24u, 128u}) {
    SCOPED_TRACE(order);
    const std::vector<double> cepstrum = MakeCepstrum(order);
    std::vector<double> ours(SPTK_HALF_SPECTRUM_BINS);
    ASSERT_TRUE(SptkCepstrumToLogAmplitude(cepstrum.data(), order, ours.data()));
    const std::vector<double> tool =
        sptk.Run("mgc2sp -a 0 -g 0 -l 256 -o 1 -m " + std::to_string(order), cepstrum);
    ASSERT_EQ(tool.size(), SPTK_HALF_SPECTRUM_BINS);
    for (std::size_t k = 0; k < SPTK_HALF_SPECTRUM_BINS; ++k) EXPECT_NEAR(ours[k], tool[k], 2e-6) << "bin " << k;
  }
}

TEST(SptkHalfSpectrum, CepstrumOfAPeriodogramAgreesWithTheCommand) {
  const dwtest::SptkCommand sptk;
  std::vector<double> periodogram(SPTK_HALF_SPECTRUM_BINS);
  for (std::size_t k = 0; k < periodogram.size(); ++k)
    periodogram[k] = static_cast<float>(0.2 + std::exp(-0.03 * static_cast<double>(k)) + 1e-3 * static_cast<double>(k % 5));
  for (std::size_t order : {0u, 1u, 21u, 128u}) {
    SCOPED_TRACE(order);
    std::vector<double> ours(order + 1);
    ASSERT_TRUE(SptkPeriodogramToCepstrum(periodogram.data(), order, ours.data()));
    const std::vector<double> tool =
        sptk.Run("mcep -a 0 -l 256 -q 4 -i 0 -j 0 -m " + std::to_string(order), periodogram);
    ASSERT_EQ(tool.size(), order + 1);
    for (std::size_t m = 0; m <= order; ++m) EXPECT_NEAR(ours[m], tool[m], 1e-6) << "m " << m;
  }
}

TEST(SptkHalfSpectrum, RefusesOrdersAndPeriodogramsSptkCannotTake) {
  const std::vector<double> cepstrum(130, 0.1);
  std::vector<double> output(SPTK_HALF_SPECTRUM_BINS, 42.0);
  EXPECT_FALSE(SptkCepstrumToLogAmplitude(cepstrum.data(), 129, output.data()));
  std::vector<double> periodogram(SPTK_HALF_SPECTRUM_BINS, 1.0);
  EXPECT_FALSE(SptkPeriodogramToCepstrum(periodogram.data(), 129, output.data()));

  const double bad_values[] = {0.0, -1.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  for (double bad : bad_values) {
    SCOPED_TRACE(bad);
    for (std::size_t bin : {0u, 64u, 128u}) {
      periodogram.assign(SPTK_HALF_SPECTRUM_BINS, 1.0);
      periodogram[bin] = bad;
      EXPECT_FALSE(SptkPeriodogramToCepstrum(periodogram.data(), 10, output.data()));
    }
  }
  for (double value : output) EXPECT_EQ(value, 42.0);
}

}  // namespace
}  // namespace dwsinger2
