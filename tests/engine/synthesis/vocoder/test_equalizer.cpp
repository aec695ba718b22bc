/*
 * Feeds generated frames through the equalizer and compares the output with its coefficient table,
 * with gains computed from that table, and with the output of other reads. The filter keeps past
 * input in a ring that outlives a read and a seek and is cleared by opening and closing. The state
 * test therefore runs one instance through a fixed order of reads, seeks and reopenings, where
 * each step depends on what the last one left behind.
 */
#include "engine/synthesis/vocoder/dw_equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t LENGTH = 16;

double Impulse(std::size_t frame, std::size_t sample) { return frame == 0 && sample == 0 ? 1.0 : 0.0; }
// The value depends on the absolute sample position, so a frame repeated or skipped changes the
// output.
double Wave(std::size_t frame, std::size_t sample) {
  return std::sin(0.3 * static_cast<double>(frame * LENGTH + sample)) + (sample == 5 ? 1.0 : 0.0);
}

std::vector<double> ReadThrough(Equalizer& equalizer, std::size_t frames, std::size_t per_read) {
  std::vector<double> all;
  std::vector<double> out(per_read * LENGTH);
  VectorParameterWrapper<double> block(out.data(), LENGTH);
  // `frames` must be a multiple of `per_read`, or the last read goes past it. Each read overwrites
  // `out`, which is why it is copied out every time.
  for (std::size_t done = 0; done < frames; done += per_read) {
    EXPECT_EQ(equalizer.Read(per_read, block), per_read);
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

// The size of the taps' frequency response at `omega` radians per sample, where pi is half the
// sampling rate.
double GainDb(double omega) {
  std::complex<double> response = 0.0;
  for (std::size_t l = 0; l < Equalizer::TAPS; ++l)
    response += Equalizer::COEFFICIENTS[l] * std::polar(1.0, -omega * static_cast<double>(l));
  return 20.0 * std::log10(std::abs(response));
}

TEST(Equalizer, AnImpulseGivesTheSymmetricTaps) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::RampNode upstream(LENGTH, 100, &Impulse);
  Equalizer equalizer(upstream);
  ASSERT_TRUE(equalizer.Open(label));
  const std::vector<double> out = ReadThrough(equalizer, 4, 1);
  for (std::size_t l = 0; l < Equalizer::TAPS; ++l) {
    EXPECT_EQ(out[l], Equalizer::COEFFICIENTS[l]) << l;
    EXPECT_EQ(Equalizer::COEFFICIENTS[l], Equalizer::COEFFICIENTS[Equalizer::TAPS - 1 - l]) << l;
  }
  EXPECT_EQ(out[31], 0.5829899);
  for (std::size_t t = Equalizer::TAPS; t < out.size(); ++t) EXPECT_EQ(out[t], 0.0) << t;
}

TEST(Equalizer, LowersTheUpperSpectrumInTwoSteps) {
  struct Band {
    double from;
    double to;
    double gain_db;
    double tolerance_db;
  };
  // Edges are fractions of pi. The stretches from 0.15 to 0.28 and from 0.4 to 0.5 are the slopes
  // between the steps and are left unchecked.
  const Band bands[] = {{0.0, 0.15, 0.0, 0.2}, {0.28, 0.4, -4.0, 0.1}, {0.5, 1.0, -8.0, 0.05}};
  for (const Band& band : bands) {
    for (double f = band.from; f <= band.to + 1e-9; f += 0.005) {
      SCOPED_TRACE(f);
      EXPECT_NEAR(GainDb(f * std::numbers::pi), band.gain_db, band.tolerance_db);
    }
  }
}

TEST(Equalizer, KeepsItsStateAcrossReadsAndSeeksAndClearsItOnOpenAndClose) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::RampNode whole_upstream(LENGTH, 100, &Wave);
  Equalizer whole(whole_upstream);
  ASSERT_TRUE(whole.Open(label));
  const std::vector<double> expected = ReadThrough(whole, 8, 8);

  dwtest::RampNode upstream(LENGTH, 100, &Wave);
  Equalizer framewise(upstream);
  ASSERT_TRUE(framewise.Open(label));
  EXPECT_EQ(ReadThrough(framewise, 8, 1), expected);

  // A seek back replays the input into the old ring: the output differs from a fresh start.
  ASSERT_EQ(framewise.Seek(0, std::ios_base::beg), 0u);
  const std::vector<double> after_seek = ReadThrough(framewise, 8, 8);
  EXPECT_NE(after_seek, expected);
  // After TAPS samples the old input has left the ring, and what remains is rounding.
  for (std::size_t t = Equalizer::TAPS; t < after_seek.size(); ++t) EXPECT_NEAR(after_seek[t], expected[t], 1e-12);

  framewise.Close();
  ASSERT_TRUE(framewise.Open(label));
  EXPECT_EQ(ReadThrough(framewise, 8, 8), expected);
  // Leaves two frames of input in the ring for the reopening to clear.
  ReadThrough(framewise, 2, 2);
  framewise.Close();
  ASSERT_TRUE(framewise.Open(label));
  ASSERT_EQ(framewise.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(ReadThrough(framewise, 8, 8), expected);
}

}  // namespace
}  // namespace dwsinger2
