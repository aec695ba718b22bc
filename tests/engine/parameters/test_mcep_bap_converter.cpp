/*
 * Checks a converter that turns the cepstral part of a frame into 22 band values, and a shifter
 * that adds a per-frame offset to a range of values. Scripted nodes produce the input from the
 * frame and dimension numbers, so expected outputs can be worked out by hand. Both classes are
 * read in frames through a VectorParameterWrapper. The shifter draws on two inputs and has to keep
 * them at the same position through reads and seeks.
 */
#include "engine/parameters/dw_mcep_bap_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedNode;
// Factors for the second half of the output: value 11 + k is band k times NDPS[k], so a band of
// 0.5 gives 0.5 * 0.025 = 0.0125 at k = 0.
const double NDPS[11] = {0.025, 0.05, 0.075, 0.1, 0.125, 0.15, 0.2, 0.2, 0.2, 0.2, 0.2};

std::vector<double> Convert(McepBapConverter::BapType type, const std::vector<double>& cepstrum) {
  // Needed to construct the converter; the coefficients under test go straight to Convert.
  ScriptedNode<double> upstream(cepstrum.size(), 1, [](std::size_t, std::size_t) { return 0.0; });
  const McepBapConverter converter(upstream, type, cepstrum.size(), 0);
  std::vector<double> bands(22);
  converter.Convert(cepstrum.data(), bands.data());
  return bands;
}

TEST(McepBapConverter, ConvertsBandsAndDerivedValues) {
  // With all coefficients zero every band sum is 0, and the logistic function of 0 is 0.5.
  const std::vector<double> zeros = Convert(McepBapConverter::LOGISTIC, std::vector<double>(5, 0.0));
  for (std::size_t k = 0; k < 11; ++k) {
    EXPECT_DOUBLE_EQ(zeros[k], 0.5);
    EXPECT_DOUBLE_EQ(zeros[11 + k], 0.5 * NDPS[k]);
  }
  struct Case {
    const char* name;
    McepBapConverter::BapType type;
    double c0;
    double expected;
  };
  // The exponential results are held between 1e-6 and 0.999999, which also catches exp(1000), too
  // large for a double. With log(0.25) the result is 1 - 0.25 = 0.75. A type outside the
  // enumeration returns the sum itself.
  const Case cases[] = {
      {"exp of a huge sum", McepBapConverter::EXPONENTIAL, 1000.0, 0.999999},
      {"exp of a hugely negative sum", McepBapConverter::EXPONENTIAL, -1000.0, 1e-6},
      {"one minus exp", McepBapConverter::ONE_MINUS_EXPONENTIAL, std::log(0.25), 0.75},
      {"one minus logistic", McepBapConverter::ONE_MINUS_LOGISTIC, 0.0, 0.5},
      {"unknown type keeps the sum", static_cast<McepBapConverter::BapType>(7), 0.3, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Spread over several coefficients: the sum of band k is Σ c[m] basis(k, m); with one coefficient
    // (M = 1) every band is the conversion of c[0].
    const std::vector<double> bands = Convert(c.type, {c.c0});
    for (std::size_t k = 0; k < 11; ++k) EXPECT_NEAR(bands[k], c.expected, 1e-12);
    for (std::size_t k = 0; k < 11; ++k) EXPECT_NEAR(bands[11 + k], c.expected * NDPS[k], 1e-12);
  }
  const std::vector<double> huge = Convert(McepBapConverter::EXPONENTIAL, {1000.0, 1.0, -1.0});
  for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(huge[k], 0.999999);
}

TEST(McepBapConverter, ReadsPassThroughCepstrumAndTrailingValues) {
  // Input: [2 pass-through | 3 cepstral | 1 further] = 6 values; output: 2 + 22 + 1 = 25.
  ScriptedNode<double> upstream(6, 3, [](std::size_t f, std::size_t d) {
    // Zeros in the cepstral part make each band 0.5. The other values encode their origin:
    // dimension 5 of frame 2 is 205 and must arrive as the last output value.
    if (d >= 2 && d < 5) return 0.0;
    return f * 100.0 + d;
  });
  McepBapConverter converter(upstream, McepBapConverter::LOGISTIC, 3, 2);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  ASSERT_TRUE(converter.Open(label));
  // Room for four frames while the input has three, so the -1 in the fourth shows that nothing is
  // written past the frames read.
  std::vector<double> data(4 * 25, -1.0);
  VectorParameterWrapper<double> frames(data.data(), 25);
  ASSERT_EQ(converter.Read(4, frames), 3u);
  for (std::size_t f = 0; f < 3; ++f) {
    const double* out = data.data() + f * 25;
    EXPECT_EQ(out[0], f * 100.0);
    EXPECT_EQ(out[1], f * 100.0 + 1);
    // Values 2 to 12 are the converted bands and 13 to 23 the scaled ones, which leaves 24 for the
    // trailing input.
    EXPECT_EQ(out[2], 0.5);
    EXPECT_EQ(out[12], 0.5);
    EXPECT_DOUBLE_EQ(out[13], 0.5 * NDPS[0]);
    EXPECT_EQ(out[24], f * 100.0 + 5);
  }
  EXPECT_EQ(data[3 * 25], -1.0);
  EXPECT_EQ(converter.Read(0, frames), 0u);

  // The required 24 are the 2 passed through and the 22 bands; the trailing value is not part of
  // this minimum. The exception comes even though the input has no frames left.
  std::vector<double> short_frame(23);
  VectorParameterWrapper<double> too_short(short_frame.data(), 23);
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { converter.Read(1, too_short); },
      "McepBapConverter::Read() Vector length 23 is shorter than the 24 values of the output.");
}

TEST(BapParameterShifter, ShiftsTheRangeWithinLimits) {
  ScriptedNode<double> bap(22, 4, [](std::size_t, std::size_t) { return 0.8; });
  // Frame 0 gives 0.8 + 0.5 = 1.3, held at the upper limit of 1, and frame 1 gives 0.8 - 0.3 =
  // 0.5.
  ScriptedNode<double> shift(1, 4, [](std::size_t f, std::size_t) { return f == 0 ? 0.5 : -0.3; });
  BapParameterShifter shifter(bap, shift);
  ASSERT_TRUE(shifter.SetBeginAndEndIndex(2, 11));
  // The end index is exclusive, so equal indexes would be an empty range; that and a reversed
  // range are refused.
  EXPECT_FALSE(shifter.SetBeginAndEndIndex(5, 5));
  EXPECT_FALSE(shifter.SetBeginAndEndIndex(6, 5));
  shifter.lower_limit = 0.0;
  shifter.upper_limit = 1.0;
  std::vector<double> data(2 * 22);
  VectorParameterWrapper<double> frames(data.data(), 22);
  ASSERT_EQ(shifter.Read(2, frames), 2u);
  for (std::size_t j = 0; j < 22; ++j) {
    SCOPED_TRACE(j);
    const bool shifted = j >= 2 && j < 11;  // the range set first, kept by the refused calls
    EXPECT_EQ(data[j], shifted ? 1.0 : 0.8);
    EXPECT_DOUBLE_EQ(data[22 + j], shifted ? 0.5 : 0.8);
  }
}

TEST(BapParameterShifter, ShortShiftStreamShortensTheReadAndSeeksAgree) {
  // This input has ten frames but the shift only three. The read must stop at three, and this node
  // may not be left ahead, or later frames would get the wrong shift.
  ScriptedNode<double> bap(3, 10, [](std::size_t, std::size_t) { return 0.0; });
  ScriptedNode<double> shift(1, 3, [](std::size_t, std::size_t) { return 0.25; });
  BapParameterShifter shifter(bap, shift);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {10});
  ASSERT_TRUE(shifter.Open(label));
  std::vector<double> data(5 * 3);
  VectorParameterWrapper<double> frames(data.data(), 3);
  EXPECT_EQ(shifter.Read(5, frames), 3u);
  EXPECT_EQ(bap.GetPosition(), 3u);
  EXPECT_EQ(shifter.GetPosition(), 3u);
  // The last value of frame 2, at 2 * 3 + 2. It is shifted although no range was set.
  EXPECT_EQ(data[8], 0.25);

  EXPECT_EQ(shifter.Seek(1, std::ios_base::beg), 1u);
  // A seek has to bring both inputs to the same frame, so a differing answer from the shift is an
  // error and not a shorter seek.
  shift.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { shifter.Seek(0, std::ios_base::beg); }, "Failed to seek. BAP parameter shfiter gets different shift results.");
}

TEST(BapParameterShifter, OpenFailsWhenEitherInputFails) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  ScriptedNode<double> bap(3, 3, [](std::size_t, std::size_t) { return 0.0; });
  ScriptedNode<double> shift(1, 3, [](std::size_t, std::size_t) { return 0.0; });
  BapParameterShifter shifter(bap, shift);
  shift.RefuseOpen();
  EXPECT_FALSE(shifter.Open(label));
  bap.RefuseOpen();
  EXPECT_FALSE(shifter.Open(label));
  // The shift was opened only in the first attempt. In the second, the refusal of bap ends the
  // call before the shift is tried.
  EXPECT_EQ(shift.Opens(), 1u);
}

}  // namespace
}  // namespace dwsinger2
