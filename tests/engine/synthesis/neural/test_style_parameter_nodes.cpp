/*
 * Checks two nodes that correct an upstream parameter stream by style, one multiplying and the
 * other adding. For each frame the rows of a style table are mixed by that frame's weights, and
 * the result is applied from a begin dimension on. Both nodes are driven through their common
 * base, so one table of cases serves them both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/neural/dw_style_parameter_multiplier.h"
#include "engine/synthesis/neural/dw_style_parameter_shifter.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace dwsinger2 {
namespace {

using Rows = std::vector<std::vector<double>>;
using dwtest::ReadRows;
using dwtest::TableRatio;

// Every value 10 except frame 1, dimension 2, which carries no data.
double Tens(std::size_t frame, std::size_t dimension) {
  return frame == 1 && dimension == 2 ? SYNTHESIZER_NO_DATA : 10.0;
}

TEST(StyleParameterNodesTest, MixTheStylesCorrectionsByTheFramesWeights) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  struct Case {
    const char* name;
    bool multiply;
    Rows table;
    Rows weights;  // per frame
    std::size_t begin;
    Rows expected;
  };
  const double x = SYNTHESIZER_NO_DATA;
  // In the first case 0.5 · 2 + 0.5 · 1 = 1.5 turns 10 into 15, while the value without data stays
  // as it is. A mix that changes nothing, 1 for multiplying or 0 for adding, also stops the
  // correction of later frames in that read: the third frame of the second case would give 15 but
  // stays 10. In rows of different lengths, missing entries add nothing, so the offsets are 2.5, 1
  // and 1.5.
  const Case cases[] = {
      {"multiplied by 1.5 from the begin dimension", true, {{2, 2}, {1, 1}}, {{0.5, 0.5}, {0.5, 0.5}}, 1,
       {{10, 15, 15, 10}, {10, 15, x, 10}}},
      {"a neutral frame ends the correction for the read", true, {{2}, {1}}, {{0.5, 0.5}, {0, 1}, {0.5, 0.5}}, 0,
       {{15, 10, 10, 10}, {10, 10, x, 10}, {10, 10, 10, 10}}},
      {"rows of different lengths", false, {{1, 2, 3}, {4}}, {{0.5, 0.5}, {0.5, 0.5}}, 0,
       {{12.5, 11, 11.5, 10}, {12.5, 11, x, 10}}},
      {"rows beyond the weights are ignored", false, {{1}, {2}, {100}}, {{0.5, 0.5}}, 3, {{10, 10, 10, 11.5}}},
      {"zero offsets leave the read alone", false, {{1}, {-1}}, {{0.5, 0.5}, {1, 0}}, 0,
       {{10, 10, 10, 10}, {10, 10, x, 10}}},
      {"no weights leave the read alone", false, {{1}}, {{}, {}}, 0, {{10, 10, 10, 10}, {10, 10, x, 10}}},
      {"an empty table leaves the read alone", true, {}, {}, 0, {{10, 10, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::RampNode upstream(4, c.expected.size(), &Tens);
    const TableRatio ratio(c.weights);
    StyleParameterMultiplier multiplier(upstream, ratio, c.table, c.begin);
    StyleParameterShifter shifter(upstream, ratio, c.table, c.begin);
    // The cast gives both branches the base type; two sibling classes alone have no common type
    // for the conditional. The node not chosen shares the upstream but is never opened or read.
    StyleParameterNode& node = c.multiply ? static_cast<StyleParameterNode&>(multiplier) : shifter;
    ASSERT_TRUE(node.Open(label));
    EXPECT_EQ(ReadRows(node, 10, 4), c.expected);
    EXPECT_EQ(node.GetPosition(), c.expected.size());
  }
}

TEST(StyleParameterNodesTest, ReportMissingWeightsAndFramesTooShort) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  const TableRatio one_frame(Rows{{1.0}});
  for (const bool multiply : {true, false}) {
    SCOPED_TRACE(multiply ? "multiplier" : "shifter");
    dwtest::RampNode upstream(3, 5, &Tens);
    StyleParameterMultiplier multiplier(upstream, one_frame, {{3, 3}}, 2);
    StyleParameterShifter shifter(upstream, one_frame, {{3, 3}}, 2);
    StyleParameterNode& node = multiply ? static_cast<StyleParameterNode&>(multiplier) : shifter;
    ASSERT_TRUE(node.Open(label));
    GeneratedParameters<double> out(2, 3);
    // The correction would cover dimensions 2 and 3, but a frame ends at dimension 2.
    EXPECT_THROW(node.Read(2, out), SynthesizerException);  // width 3, begin 2, two values

    StyleParameterMultiplier fitting_multiplier(upstream, one_frame, {{3}}, 2);
    StyleParameterShifter fitting_shifter(upstream, one_frame, {{3}}, 2);
    StyleParameterNode& fitting = multiply ? static_cast<StyleParameterNode&>(fitting_multiplier) : fitting_shifter;
    // The fitting node reads the same upstream, opened through the earlier node, so it goes back
    // to frame 0 before reading.
    fitting.Seek(0, std::ios_base::beg);
    EXPECT_THROW(fitting.Read(2, out), SynthesizerException);  // frame 1 has no weights
    // With weight 1 the mix is 3, giving 10 · 3 = 30 or 10 + 3 = 13. Frames are written in order,
    // so an exception leaves the earlier ones corrected in the output.
    EXPECT_EQ(out.FrameParameterVector(0)[2], multiply ? 30.0 : 13.0);  // frame 0 keeps its correction
  }
}

}  // namespace
}  // namespace dwsinger2
