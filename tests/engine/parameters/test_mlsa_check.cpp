/*
 * Feeds computed frames through MlsaCheck and compares the output with a direct run of
 * MlsaStabilityCheck over the same coefficients. The first case mixes stable and unstable frames;
 * the second uses a vector length other than the one given to the check and expects the data back
 * unchanged.
 */
#include "engine/parameters/dw_mlsa_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/dw_mlsa_stability_check.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedNode;

// Frames 0 and 2 are gentle (stable), frame 1 is loud enough to be unstable.
double Coefficient(std::size_t frame, std::size_t m) {
  const double base = 0.2 * std::cos(1.3 * static_cast<double>(m + frame));
  // The factor raises the amplitude in frame 1 from 0.2 to 3.0.
  return frame == 1 ? 15.0 * base : base;
}

TEST(MlsaCheck, ScalesUnstableFramesAndKeepsTheRestBitIdentical) {
  ScriptedNode<double> upstream(25, 3, Coefficient);
  MlsaCheck check(upstream, 25, 0.55);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  ASSERT_TRUE(check.Open(label));
  std::vector<double> data(4 * 25);
  VectorParameterWrapper<double> frames(data.data(), 25);
  // Four frames are asked of an upstream that has three, so the count must be the short one.
  ASSERT_EQ(check.Read(4, frames), 3u);

  // The order is 24 for vectors of 25 coefficients, and 0.55 must match the value given to the
  // check above, or the two results can't be equal.
  const MlsaStabilityCheck reference(24, 0.55, 6.0, 256, MlsaStabilityCheck::SCALING);
  MlsaStabilityCheck::Buffer buffer;
  for (std::size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    std::vector<double> expected(25);
    for (std::size_t m = 0; m < 25; ++m) expected[m] = Coefficient(f, m);
    const std::vector<double> original = expected;
    bool is_stable = false;
    ASSERT_TRUE(reference.Run(&expected, &is_stable, &buffer));
    EXPECT_EQ(is_stable, f != 1);
    const std::vector<double> got(data.begin() + static_cast<std::ptrdiff_t>(f * 25),
                                  data.begin() + static_cast<std::ptrdiff_t>(f * 25 + 25));
    // A stable frame is compared with the copy taken before the reference ran, so even a rounding
    // change would fail.
    EXPECT_EQ(got, is_stable ? original : expected);
  }
  EXPECT_EQ(check.GetPosition(), 3u);
}

TEST(MlsaCheck, PassesFramesOfAnotherLengthUnchanged) {
  ScriptedNode<double> upstream(10, 2, [](std::size_t, std::size_t m) { return 40.0 * static_cast<double>(m); });
  MlsaCheck check(upstream, 25, 0.55);
  std::vector<double> data(2 * 10);
  VectorParameterWrapper<double> frames(data.data(), 10);
  ASSERT_EQ(check.Read(2, frames), 2u);
  for (std::size_t m = 0; m < 10; ++m) EXPECT_EQ(data[10 + m], 40.0 * static_cast<double>(m));
}

}  // namespace
}  // namespace dwsinger2
