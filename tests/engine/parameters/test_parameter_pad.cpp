/*
 * Checks a node that reads frames from a generator and replaces the values marked as no data with
 * those a second node, the pad, has at the same frame and dimension. Both sources are scripted
 * nodes that log their calls, which shows that the two are kept at the same position through reads
 * and seeks. The pad has to deliver as many frames as the generator did and land where the
 * generator landed; otherwise an exception is thrown.
 */
#include "engine/parameters/dw_parameter_pad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::RampNode;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Frame f of the generator is row f % 3 of this table.
const double GENERATED[3][3] = {
    {1, SYNTHESIZER_NO_DATA, 3},
    {NaN, -1, DW_DONT_OVERWRITE},
    {SYNTHESIZER_NO_DATA, SYNTHESIZER_NO_DATA + 1, SYNTHESIZER_NO_DATA},
};

double Generated(std::size_t f, std::size_t d) { return GENERATED[f % 3][d]; }
// Differs for every frame and dimension used here, so a value taken from the wrong place shows:
// frame 2 pads with 27, 28, 29.
double Padding(std::size_t f, std::size_t d) { return f * 10.0 + 7 + d; }

TEST(ParameterPadTest, ReplacesExactlyTheNoDataValues) {
  RampNode generator(3, 3, Generated);
  RampNode pad(3, 100, Padding);
  ParameterPad node(generator, pad);
  GeneratedParameters<double> out(4, 3);

  ASSERT_EQ(node.Read(4, out), 3u);
  struct Case { std::size_t frame; std::vector<double> expected; };
  const Case cases[] = {
      {0, {1, 8, 3}},
      {1, {NaN, -1, DW_DONT_OVERWRITE}},
      {2, {27, SYNTHESIZER_NO_DATA + 1, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    for (std::size_t d = 0; d < 3; ++d) {
      const double value = out.FrameParameterVector(c.frame)[d];
      // NaN compares unequal to itself, so EXPECT_EQ would fail even on the right result.
      if (std::isnan(c.expected[d])) {
        EXPECT_TRUE(std::isnan(value));
      } else {
        EXPECT_EQ(value, c.expected[d]) << "dimension " << d;
      }
    }
  }
  // The generator ends after 3 frames, and the pad is asked for those 3, not for the 4 requested.
  EXPECT_EQ(pad.Reads(), (std::vector<dwtest::NodeRead>{{0, 3}}));
  EXPECT_EQ(node.GetPosition(), 3u);
  EXPECT_EQ(node.Read(1, out), 0u);
}

TEST(ParameterPadTest, OpensThePadOnlyAfterTheGenerator) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  struct Case { const char* name; bool generator_opens; bool pad_opens; bool opened; std::size_t pad_opens_count; };
  const Case cases[] = {
      {"both open", true, true, true, 1},
      {"pad refuses", true, false, false, 1},
      {"generator refuses", false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RampNode generator(3, 3, Generated);
    RampNode pad(3, 3, Padding);
    generator.RefuseOpen(!c.generator_opens);
    pad.RefuseOpen(!c.pad_opens);
    ParameterPad node(generator, pad);
    EXPECT_EQ(node.Open(label), c.opened);
    EXPECT_EQ(pad.Opens(), c.pad_opens_count);
    // Close reaches both nodes even when one of them refused to open.
    node.Close();
    EXPECT_EQ(generator.Closes(), 1u);
    EXPECT_EQ(pad.Closes(), 1u);
  }
}

TEST(ParameterPadTest, ZeroFramesReadsNothing) {
  RampNode generator(3, 3, Generated);
  RampNode pad(3, 3, Padding);
  ParameterPad node(generator, pad);
  GeneratedParameters<double> out(1, 3);
  EXPECT_EQ(node.Read(0, out), 0u);
  EXPECT_TRUE(generator.Reads().empty());
  EXPECT_TRUE(pad.Reads().empty());
}

TEST(ParameterPadTest, ShortPadThrows) {
  RampNode generator(3, 10, Generated);
  // The generator can deliver the 3 frames but the pad only 2.
  RampNode pad(3, 2, Padding);
  ParameterPad node(generator, pad);
  GeneratedParameters<double> out(3, 3);
  try {
    node.Read(3, out);
    // Reached only if the read returns normally, which would otherwise let the test pass.
    ADD_FAILURE() << "no exception";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "Failed to read pad.");
  }
}

TEST(ParameterPadTest, SeeksThePadToTheGeneratorPosition) {
  RampNode generator(3, 10, Generated);
  RampNode pad(3, 10, Padding);
  ParameterPad node(generator, pad);
  EXPECT_EQ(node.Seek(4, std::ios_base::beg), 4u);
  EXPECT_EQ(node.Seek(2, std::ios_base::cur), 6u);
  // The pad gets the absolute position: moving 2 on from 4 reaches it as 6.
  EXPECT_EQ(pad.Seeks(), (std::vector<std::size_t>{4, 6}));
  EXPECT_EQ(node.GetPosition(), 6u);

  // From here the pad reports another position than the one asked for, which the node must notice
  // by comparing the results.
  pad.AnswerSeeksWrongly();
  try {
    node.Seek(1, std::ios_base::beg);
    ADD_FAILURE() << "no exception";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "Failed to seek generator and pad.");
  }
}

}  // namespace
}  // namespace dwsinger2
