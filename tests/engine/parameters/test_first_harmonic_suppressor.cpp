/*
 * Checks how FirstHarmonicSuppressor lowers the first harmonic of a spectral frame when it stands
 * too far above the second, and when it must leave a frame alone. Some tests hand one frame
 * straight to Suppress together with log F0 and alpha; others read through the suppressor as a
 * stream node, where log F0 and alpha come from side streams that must stay in step with the
 * spectrum. The default factor 1 changes nothing, so tests that need a change set factor 0 first.
 */
#include "engine/parameters/dw_first_harmonic_suppressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedNode;
// 20 / ln 10, the dB in one neper. The frames give log amplitudes in nepers, while thresholds and
// margins are set and read in dB.
constexpr double DB_PER_NEPER = 8.685889638065035;
constexpr std::size_t ORDER = 8;

// The suppressor is built from the three nodes and must stay declared after them, since members
// are initialised in declaration order. The all-zero spectrum has no level difference, so it never
// calls for suppression by itself.
struct Streams {
  ScriptedNode<double> spectrum{ORDER, 4, [](std::size_t, std::size_t) { return 0.0; }};
  ScriptedNode<double> log_f0{1, 4, [](std::size_t, std::size_t) { return std::log(6000.0); }};
  ScriptedNode<double> alpha{1, 4, [](std::size_t, std::size_t) { return 0.0; }};
  FirstHarmonicSuppressor suppressor{spectrum, log_f0, alpha, ORDER, 48000};
};

// A frame whose only non-zero coefficient is c[1]; at F0 6000 Hz (ω = π/4) and alpha 0,
// A1 − A2 = c[1] (cos π/4 − cos π/2), chosen to exceed the threshold by `over_dB`.
std::vector<double> FrameAbove(double over_dB) {
  std::vector<double> frame(ORDER, 0.0);
  // 25 is the default threshold in dB. cos π/2 is 0, so A2 drops out: for 7.5 dB over, 32.5 /
  // 8.686 = 3.742 nepers, and dividing by 0.7071 gives c[1] = 5.292.
  frame[1] = (25.0 + over_dB) / DB_PER_NEPER / std::cos(std::numbers::pi / 4);
  return frame;
}

TEST(FirstHarmonicSuppressor, SoftKneeGainOverTheMargin) {
  Streams s;
  s.suppressor.SetSuppressionFactor(0.0);
  // 7.5 dB is half of the default 15 dB margin, which puts the gain in the middle of the knee.
  std::vector<double> frame = FrameAbove(7.5);
  const std::vector<double> before = frame;
  s.suppressor.Suppress(frame.data(), std::log(6000.0), 0.0);
  const double omega1 = std::numbers::pi / 4;
  const double a1 = before[1] * std::cos(omega1);
  // With a1 = 3.742 and ω1 / π = 1/4, k is -0.935. So c[0] drops by 0.468, and c[4] rises by 0.935
  // because cos π = -1.
  const double k = -2.0 * 0.5 * a1 * omega1 / std::numbers::pi;  // gain 0.5
  // L = floor(π / ω1) + 1 = 5 coefficients change.
  for (std::size_t i = 0; i < ORDER; ++i) {
    SCOPED_TRACE(i);
    const double t = i == 0 ? 0.5 : std::cos(static_cast<double>(i) * omega1);
    EXPECT_NEAR(frame[i], i < 5 ? before[i] + k * t : before[i], 1e-12);
  }
}

TEST(FirstHarmonicSuppressor, LeavesFramesItMustNotTouch) {
  struct Case {
    const char* name;
    double over_dB;
    double log_f0;
  };
  const Case cases[] = {
      {"unvoiced", 7.5, SYNTHESIZER_NO_DATA},
      {"F0 above half the sampling frequency", 7.5, std::log(24001.0)},
      {"difference below the threshold", -1.0, std::log(6000.0)},
      {"difference exactly at the threshold", 0.0, std::log(6000.0)},
      {"not a number", 7.5, std::nan("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Streams s;
    s.suppressor.SetSuppressionFactor(0.0);
    std::vector<double> frame = FrameAbove(c.over_dB);
    // The slightly larger divisor leaves the difference about a billionth below the threshold, so
    // rounding cannot lift it over.
    if (c.over_dB == 0.0) frame[1] = 25.0 / DB_PER_NEPER / (std::cos(std::numbers::pi / 4) + 1e-9);
    const std::vector<double> before = frame;
    s.suppressor.Suppress(frame.data(), c.log_f0, 0.0);
    // Exact equality is meant: a tolerance would hide a tiny change to a frame that must stay
    // untouched.
    EXPECT_EQ(frame, before);
  }
}

TEST(FirstHarmonicSuppressor, StoresSettingsInNepersWithinLimits) {
  Streams s;
  s.suppressor.SetThreshold(25);
  // The value goes to nepers and back and may differ in its last bits, hence the tolerant
  // comparison. The limits 0 and 1 are compared exactly.
  EXPECT_DOUBLE_EQ(s.suppressor.GetThreshold(), 25.0);
  s.suppressor.SetThreshold(-3);
  EXPECT_EQ(s.suppressor.GetThreshold(), 0.0);
  s.suppressor.SetMargin(-1);
  EXPECT_EQ(s.suppressor.GetMargin(), 0.0);
  s.suppressor.SetSuppressionFactor(1.5);
  EXPECT_EQ(s.suppressor.GetSuppressionFactor(), 1.0);
  s.suppressor.SetSuppressionFactor(-2);
  EXPECT_EQ(s.suppressor.GetSuppressionFactor(), 0.0);
  // Threshold, margin and factor are all 0 at this point, so the values below can come only from
  // the defaults being restored.
  s.suppressor.Clear();
  EXPECT_EQ(s.suppressor.GetSuppressionFactor(), 1.0);
  EXPECT_DOUBLE_EQ(s.suppressor.GetThreshold(), 25.0);
  EXPECT_DOUBLE_EQ(s.suppressor.GetMargin(), 15.0);
}

TEST(FirstHarmonicSuppressor, ReadsSideStreamsAtTheSpectrumPosition) {
  Streams s;
  // Must outlive the node below, whose lambda captures it by reference. 30 dB over is twice the
  // margin, so the change to c[1] is plain to see.
  const std::vector<double> above = FrameAbove(30.0);
  ScriptedNode<double> spectrum(ORDER, 4, [&](std::size_t, std::size_t d) { return above[d]; });
  FirstHarmonicSuppressor suppressor(spectrum, s.log_f0, s.alpha, ORDER, 48000);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {4});
  ASSERT_TRUE(suppressor.Open(label));
  std::vector<double> data(2 * ORDER);
  VectorParameterWrapper<double> frames(data.data(), ORDER);

  // The default factor 1 changes nothing and reads no side stream.
  ASSERT_EQ(suppressor.Read(1, frames), 1u);
  EXPECT_EQ(std::vector<double>(data.begin(), data.begin() + ORDER), above);
  EXPECT_TRUE(s.log_f0.Reads().empty());

  suppressor.SetSuppressionFactor(0.0);
  // The first read moved the spectrum to frame 1 while the side streams still stand at 0. Each
  // needs one seek to 1, or frame 1 would be treated with the F0 and alpha of frame 0.
  ASSERT_EQ(suppressor.Read(2, frames), 2u);
  EXPECT_NE(data[1], above[1]);
  EXPECT_EQ(s.log_f0.Seeks(), std::vector<std::size_t>{1});
  EXPECT_EQ(s.alpha.Seeks(), std::vector<std::size_t>{1});
}

TEST(FirstHarmonicSuppressor, ShortSideStreamsThrow) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {4});
  std::vector<double> data(4 * ORDER);
  VectorParameterWrapper<double> frames(data.data(), ORDER);
  {
    Streams s;
    // Two frames of log F0 face a read of four. The zero spectrum would not be altered anyway, yet
    // the side streams still have to cover the whole read.
    ScriptedNode<double> short_f0(1, 2, [](std::size_t, std::size_t) { return 5.0; });
    FirstHarmonicSuppressor suppressor(s.spectrum, short_f0, s.alpha, ORDER, 48000);
    suppressor.SetSuppressionFactor(0.0);
    ASSERT_TRUE(suppressor.Open(label));
    dwtest::ExpectThrowWithText<StreamException>([&] { suppressor.Read(4, frames); },
                                                 "Failed to suppress first harmonic. Failed to read lf0.");
  }
  {
    Streams s;
    // log F0 covers all four frames here, so the missing fourth alpha value is what gets reported.
    ScriptedNode<double> short_alpha(1, 3, [](std::size_t, std::size_t) { return 0.0; });
    FirstHarmonicSuppressor suppressor(s.spectrum, s.log_f0, short_alpha, ORDER, 48000);
    suppressor.SetSuppressionFactor(0.0);
    ASSERT_TRUE(suppressor.Open(label));
    dwtest::ExpectThrowWithText<StreamException>([&] { suppressor.Read(4, frames); },
                                                 "Failed to suppress first harmonic. Failed to read alpha.");
  }
  {
    Streams s;
    s.suppressor.SetSuppressionFactor(0.0);
    // A seek that does not answer with the requested position has to end the read, as the values
    // would belong to other frames.
    s.log_f0.AnswerSeeksWrongly();
    dwtest::ExpectThrowWithText<StreamException>([&] { s.suppressor.Read(1, frames); }, "Failed to seek lf0 generator.");
  }
}

}  // namespace
}  // namespace dwsinger2
