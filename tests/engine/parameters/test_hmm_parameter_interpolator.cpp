/*
 * Reads frames from an interpolator fed by two scripted generators and checks the mixed values,
 * the positions and the exceptions. A test builds the node from a weight source, a timing of 2 + 3
 * frames and an unbiased flag, then pushes generators, opens the node with a label and reads or
 * seeks. The generators and weight sources stay in the test's hands, so their logs and positions
 * can be examined after the read. That shows which voices were read and which phonemes were asked
 * for, besides the numbers in the output.
 */
#include "engine/parameters/dw_hmm_parameter_interpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace {

using dwsinger2::GeneratedParameters;
using dwsinger2::HmmParameterInterpolator;
using dwtest::FakeLabel;
using dwtest::FakeTimingGetter;
using dwtest::RampNode;

// The same weights for every phoneme, logging the phonemes it was asked for.
class LoggingRatio : public dwsinger2::IInterpolationRatio {
 public:
  explicit LoggingRatio(std::vector<double> weights) : weights_(std::move(weights)) {}
  using dwsinger2::IInterpolationRatio::GetRatio;
  // Copies as many values as there are weights, so `out` must have room for Size() doubles. The
  // index is logged but not checked, which lets a test see requests for phonemes beyond the
  // timing.
  bool GetRatio(std::size_t index, double* out) const override {
    asked.push_back(index);
    std::copy(weights_.begin(), weights_.end(), out);
    return true;
  }
  std::size_t Size() const override { return weights_.size(); }
  // Mutable because GetRatio() is const. Order and repeats are kept, so asking twice for one
  // phoneme would show up in the comparison.
  mutable std::vector<std::size_t> asked;

 private:
  std::vector<double> weights_;
};

// Both elements of a frame hold the same value. `end` is the number of frames the generator can
// deliver; a value below 5 makes it run out before the timing does.
RampNode Constant(double value, std::size_t end = 5) {
  return RampNode(2, end, [value](std::size_t, std::size_t) { return value; });
}

// Two phonemes of 2 and 3 frames.
class HmmParameterInterpolatorTest : public ::testing::Test {
 protected:
  // Pushes both generators and opens the node.
  static void OpenWith(HmmParameterInterpolator& node, RampNode& a, RampNode& b, const FakeLabel& label) {
    // The push order ties voices to weights: the first generator gets weight 0, the second weight
    // 1.
    node.PushBackGenerator(&a);
    node.PushBackGenerator(&b);
    ASSERT_TRUE(node.Open(label));
  }

  // Durations per phoneme, while the label below takes cumulative end frames: 2 and 2 + 3 = 5.
  FakeTimingGetter timing_{{{2}, {3}}};
  const FakeLabel label_ = FakeLabel::FromPhonemes({"a", "i"}, {2, 5});
};

TEST_F(HmmParameterInterpolatorTest, MixesVoicesPerFrame) {
  struct Case {
    const char* name;
    std::vector<double> weights;
    bool unbiased;
    // Left empty, SetRangeToUseMax() is not called and both elements are mixed by weight.
    std::optional<std::size_t> max_element;  // a one-element max range
    double a, b;
    std::vector<double> expected;  // both elements of every frame
    bool ratio_asked;
    bool b_read;
  };
  // Traced: 0.25 * 4 + 0.75 * 8 = 7, and unbiased (2 + 6) / 2 = 4. With a max on element 1,
  // weights (1, 0) give 0.3 for element 0 but max(0.3, 0.8) = 0.8 for element 1, so the
  // zero-weight voice must be read after all. With -1 and -2 the max element becomes 0 and the
  // other 0.5 * -1 + 0.5 * -2 = -1.5.
  const Case cases[] = {
      {"weights (1, 0) read only the first", {1, 0}, false, {}, 3, 7, {3, 3}, true, false},
      {"weighted sum", {0.25, 0.75}, false, {}, 4, 8, {7, 7}, true, true},
      {"max of voiced weights", {1, 0}, false, 1, 0.3, 0.8, {0.3, 0.8}, true, true},
      {"max never below 0", {0.5, 0.5}, false, 0, -1, -2, {0, -1.5}, true, true},
      {"unbiased ignores the ratio", {1, 0}, true, {}, 2, 6, {4, 4}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingRatio ratio(c.weights);
    RampNode a = Constant(c.a), b = Constant(c.b);
    HmmParameterInterpolator node(ratio, timing_, c.unbiased);
    if (c.max_element) node.SetRangeToUseMax(*c.max_element, 1);
    OpenWith(node, a, b, label_);
    GeneratedParameters<double> out(5, 2);
    ASSERT_EQ(node.Read(5, out), 5u);
    for (std::size_t f = 0; f < 5; ++f)
      for (std::size_t l = 0; l < 2; ++l) EXPECT_DOUBLE_EQ(out.FrameParameterVector(f)[l], c.expected[l]);
    EXPECT_EQ(!ratio.asked.empty(), c.ratio_asked);
    if (c.ratio_asked) {
      // One request per phoneme, not per frame: five frames cause two entries.
      EXPECT_EQ(ratio.asked, (std::vector<std::size_t>{0, 1}));
    }
    EXPECT_EQ(b.Reads().empty(), !c.b_read);
    // A voice that was not read still has to move on with the block, otherwise the next read would
    // mix frames of different times.
    EXPECT_EQ(a.GetPosition(), 5u);
    EXPECT_EQ(b.GetPosition(), 5u);
    EXPECT_EQ(node.GetPosition(), 5u);
  }
}

TEST_F(HmmParameterInterpolatorTest, UsesEachPhonemesWeights) {
  dwtest::TableRatio ratio({{1, 0}, {0, 1}});
  RampNode a = Constant(1), b = Constant(10);
  HmmParameterInterpolator node(ratio, timing_, false);
  OpenWith(node, a, b, label_);
  // Starting at frame 1 leaves one frame of the first phoneme, so the three frames read are 1, 10,
  // 10 and the switch falls inside the block.
  ASSERT_TRUE(node.Seek(1, std::ios_base::beg) == 1u);
  GeneratedParameters<double> out(3, 2);
  ASSERT_EQ(node.Read(3, out), 3u);
  EXPECT_DOUBLE_EQ(out.FrameParameterVector(0)[0], 1);
  EXPECT_DOUBLE_EQ(out.FrameParameterVector(1)[0], 10);
  EXPECT_DOUBLE_EQ(out.FrameParameterVector(2)[1], 10);
}

TEST_F(HmmParameterInterpolatorTest, BlockPastTimingEndTakesLabelPhonemeCount) {
  // The label has a third phoneme ending at frame 7, for which the timing has no entry.
  const FakeLabel label = FakeLabel::FromPhonemes({"a", "i", "u"}, {2, 5, 7});
  LoggingRatio ratio({0.5, 0.5});
  RampNode a = Constant(1), b = Constant(3);
  HmmParameterInterpolator node(ratio, timing_, false);
  OpenWith(node, a, b, label);
  GeneratedParameters<double> out(7, 2);
  EXPECT_EQ(node.Read(7, out), 5u);
  // Index 2 is asked for although the timing knows two phonemes: once the block passes the
  // timing's end, the range runs up to the label's count of 3.
  EXPECT_EQ(ratio.asked, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(HmmParameterInterpolatorTest, ShortGeneratorShortensTheBlock) {
  LoggingRatio ratio({0.5, 0.5});
  RampNode a = Constant(2), b = Constant(4, 3);
  HmmParameterInterpolator node(ratio, timing_, false);
  OpenWith(node, a, b, label_);
  GeneratedParameters<double> out(5, 2);
  EXPECT_EQ(node.Read(5, out), 3u);
  EXPECT_DOUBLE_EQ(out.FrameParameterVector(2)[0], 3);
  // The longer generator must stop at frame 3 as well, so that both stay in step.
  EXPECT_EQ(a.GetPosition(), 3u);
  EXPECT_EQ(b.GetPosition(), 3u);
}

TEST_F(HmmParameterInterpolatorTest, RefusesMisuse) {
  LoggingRatio ratio({0.5, 0.5});
  RampNode a = Constant(2), b = Constant(4);
  HmmParameterInterpolator node(ratio, timing_, false);
  GeneratedParameters<double> out(5, 2);
  // The refused pointer must not be stored, since the checks below rely on a node that has no
  // generators.
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { node.PushBackGenerator(nullptr); },
      "HmmParameterInterpolator::PushBackGenerator() Given generator pointer is nullptr.");
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>(
      [&] { node.Read(1, out); }, "Failed to read. Parameter interpolator is not opened.");
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>(
      [&] { node.Seek(0, std::ios_base::beg); }, "Failed to seek. Parameter interpolator is not opened.");
  // Opening without generators succeeds; their absence is reported by the later read and position
  // calls.
  ASSERT_TRUE(node.Open(label_));
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>(
      [&] { node.Read(1, out); }, "Failed to read. No generators are set.");
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>(
      [&] { node.GetPosition(); },
      "HmmParameterInterpolator::GetPosition(). Parameter interpolator has no generators.");
  node.PushBackGenerator(&a);
  node.PushBackGenerator(&b);
  // Makes the second generator report another position than the first, which the node must notice
  // instead of picking one of them.
  b.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>(
      [&] { node.Seek(2, std::ios_base::beg); },
      "Failed to seek. Parameter interpolator gets different new positions from generators.");
  b.AnswerSeeksWrongly(false);
  // One row serves phoneme 0 only. Reading five frames reaches phoneme 1, whose weights cannot be
  // had, and the read throws.
  dwtest::TableRatio first_phoneme_only(dwtest::TableRatio::Rows{{1}});
  HmmParameterInterpolator without_ratio(first_phoneme_only, timing_, false);
  RampNode c = Constant(1);
  without_ratio.PushBackGenerator(&c);
  ASSERT_TRUE(without_ratio.Open(label_));
  dwtest::ExpectThrowWithText<dwsinger2::SynthesizerException>([&] { without_ratio.Read(5, out); },
                                                               "Failed to get interpolation ratio.");
}

}  // namespace
