/*
 * Checks the nodes that sit on an upstream parameter stream and rewrite its values, or its timing,
 * as frames are read. Each table case serves fixed rows, builds one node over them and compares
 * what comes out, including the length and the final position. Further tests cover how the
 * settings are stored, what happens when they do not fit the frames, and the time shifter, which
 * changes where it reads rather than what it reads. Nodes work on the upstream they are given, so
 * reading or seeking a node moves that shared stream too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_changer_according_to_style.h"
#include "engine/parameters/dw_parameter_compressor.h"
#include "engine/parameters/dw_parameter_inverter.h"
#include "engine/parameters/dw_parameter_limitter.h"
#include "engine/parameters/dw_parameter_negative_positive_scale_changer.h"
#include "engine/parameters/dw_parameter_scale_converter.h"
#include "engine/parameters/dw_parameter_time_shifter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace {

using namespace dwsinger2;
using Rows = std::vector<std::vector<double>>;
using dwtest::ReadRows;
using Node = IRandomAccessParameter<double>;

// Marks a missing value. In the table below the style changer, compressor, limiter and scale
// converter hand it on as it is, whereas the inverter takes its reciprocal as for an ordinary
// number and gives -1e-10.
constexpr double NO = SYNTHESIZER_NO_DATA;

// A stream serving fixed rows.
dwtest::RampNode FixedRows(const Rows& rows) {
  // The lambda holds its own copy of the rows, so the node does not depend on the caller's table.
  // The rows must not be empty, as the first one gives the dimension.
  return dwtest::RampNode(rows.front().size(), rows.size(),
                          [rows](std::size_t f, std::size_t d) { return rows.at(f).at(d); });
}

TEST(ValueShapersTest, RewriteTheirUpstreamsValues) {
  // One row of style ratios per frame. In the add case frame 0 changes by 0.75 * 2 + 0.25 * -2 =
  // 1, so 5 becomes 6. In frame 1 the equal ratios cancel out to 0 and the frame stays as it was.
  const dwtest::TableRatio add_ratio({{0.75, 0.25}, {0.5, 0.5}});
  const dwtest::TableRatio two_styles({{0.5, 0.5}});
  // One limit per dimension, matching the count of 2 given to the limiter. A frame that begins
  // with a missing value is not limited further: its second value stays 5 although the maximum is
  // 1.
  const double minimum[] = {0, 0};
  const double maximum[] = {1, 1};
  struct Case {
    const char* name;
    Rows input;
    std::function<std::unique_ptr<Node>(Node&)> make;
    Rows expected;
  };
  const Case cases[] = {
      {"style add, identity frame untouched",
       {{5, 5, NO, 5}, {5, 5, 5, 5}},
       [&](Node& up) {
         auto node = std::make_unique<ParameterChangerAccordingToStyle>(up, add_ratio);
         // The range runs from dimension 1 up to but not including 3, so the last value keeps its
         // 5.
         node->SetChangeValue(ParameterChangerAccordingToStyle::CHANGE_ADD, {2, -2}, 1, 3);
         return node;
       },
       {{5, 6, NO, 5}, {5, 5, 5, 5}}},
      {"style multiply, missing style counts 1",
       {{4, NO}},
       [&](Node& up) {
         auto node = std::make_unique<ParameterChangerAccordingToStyle>(up, two_styles);
         // One change value serves two styles, and the second counts as 1: 4 * (0.5 * 1.5 + 0.5 *
         // 1) = 5. The end of the range may lie beyond the frame's dimensions.
         node->SetChangeValue(ParameterChangerAccordingToStyle::CHANGE_MULTIPLY, {1.5}, 0, 9);
         return node;
       },
       {{5, NO}}},
      {"style of unknown type",
       {{4}},
       [&](Node& up) {
         auto node = std::make_unique<ParameterChangerAccordingToStyle>(up, two_styles);
         node->SetChangeValue(3, {1.5}, 0, 1);
         return node;
       },
       {{4}}},
      {"compressor",
       {{0.2}, {2}, {NO}},
       [](Node& up) {
         auto node = std::make_unique<ParameterCompressor>(up);
         // Under these settings 0.2 rises by 0.5 to 0.7, while 2 falls to 1.75.
         node->Set(0, 1, 0.5, 0.5);
         return node;
       },
       {{0.7}, {1.75}, {NO}}},
      {"inverter",
       {{4, 0, -1e-20, 2e19, NO}},
       [](Node& up) { return std::make_unique<ParameterInverter>(up); },
       {{0.25, 1e38, -1e38, 0, -1e-10}}},
      {"inverter over a range",
       {{4, 4, 4}},
       [](Node& up) {
         auto node = std::make_unique<ParameterInverter>(up);
         // The end is exclusive here too: dimension 1 is inverted and dimension 2 is not.
         node->SetDimensionRange(1, 2);
         return node;
       },
       {{4, 0.25, 4}}},
      {"limiter",
       {{1.5, -0.5}, {NO, 5}},
       [&](Node& up) { return std::make_unique<ParameterLimitter>(up, minimum, maximum, 2); },
       {{1, 0}, {NO, 5}}},
      {"negative and positive scales",
       {{-1, 1, 0}},
       [](Node& up) {
         auto node = std::make_unique<ParameterNegativePositiveScaleChanger>(up);
         // The first factor goes to values below zero and the second to those above: -1 * 0.5 =
         // -0.5 and 1 * 2 = 2.
         node->SetScale(0.5, 2);
         return node;
       },
       {{-0.5, 2, 0}}},
      {"scale converter with limits",
       {{6, 1, 7}, {4, -3, 7}, {NO, 1, 7}},
       [](Node& up) {
         auto node = std::make_unique<ParameterScaleConverter>(up);
         // Limits act on the scaled value. In dimension 0, 6 * 2 = 12 is cut to 10, and in
         // dimension 1, -3 * 3 = -9 is raised to -1.
         node->SetChange(0, 2);
         node->SetUpperLimit(0, 10);
         node->SetChange(1, 3);
         node->SetLowerLimit(1, -1);
         node->SetUpperLimit(2, 0);  // beyond the scale table: not applied
         return node;
       },
       {{10, 3, 7}, {8, -1, 7}, {NO, 3, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::RampNode upstream = FixedRows(c.input);
    const std::unique_ptr<Node> node = c.make(upstream);
    // Asking for one frame more than there is shows that the node ends with its upstream.
    const Rows rows = ReadRows(*node, c.input.size() + 1, c.input.front().size());
    ASSERT_EQ(rows.size(), c.expected.size());
    for (std::size_t f = 0; f < rows.size(); ++f)
      for (std::size_t d = 0; d < rows[f].size(); ++d) EXPECT_DOUBLE_EQ(rows[f][d], c.expected[f][d]) << f << "," << d;
    EXPECT_EQ(node->GetPosition(), c.input.size());
  }
}

TEST(ValueShapersTest, KeepTheirSettingTablesShort) {
  dwtest::RampNode upstream(3, 1);
  ParameterCompressor compressor(upstream);
  // Setting dimension 2 fills the dimensions before it with default entries. A setting without
  // effect is then not kept, and the defaults left at the end go with it, so the table becomes
  // empty again.
  compressor.Set(2, 1, 0.5, 1);
  EXPECT_EQ(compressor.GetSettings(), (std::vector<ParameterCompressor::Setting>{{}, {}, {1, 0.5, 1}}));
  compressor.Set(2, 1, 0, 1);
  EXPECT_TRUE(compressor.GetSettings().empty());

  ParameterScaleConverter converter(upstream);
  // A scale of 1 is what a dimension beyond the table already has, so nothing is stored for it.
  converter.SetChange(3, 1);
  EXPECT_TRUE(converter.GetScales().empty());
  converter.SetChange(1, 2);
  EXPECT_EQ(converter.GetScales(), (std::vector<double>{1, 2}));
  EXPECT_EQ(converter.GetChange(1), 2);
  EXPECT_EQ(converter.GetChange(7), 1);
  converter.SetChange(1, 1);
  EXPECT_TRUE(converter.GetScales().empty());
}

TEST(ValueShapersTest, RefuseFramesTheirSettingsDoNotFit) {
  dwtest::RampNode upstream(1, 4);
  ParameterCompressor compressor(upstream);
  // The upstream has one value per frame, so a setting for dimension 1 points outside it.
  compressor.Set(1, 0, 1, 1);
  GeneratedParameters<double> out(1, 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { compressor.Read(1, out); },
                                                    "ParameterCompressor::Read() Given index is out of range.");
  ParameterScaleConverter converter(upstream);
  converter.SetChange(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { converter.Read(1, out); },
                                                    "ParameterScaleConverter::Read() Given index is out of range.");

  // The limiter reports the end of the stream instead, after the upstream has moved on.
  const double limits[] = {0, 0};
  ParameterLimitter limiter(upstream, limits, limits, 2);
  EXPECT_EQ(limiter.Read(1, out), 0u);
  // Three nodes have each read one frame from the shared upstream. The two reads that threw had
  // taken theirs before they failed.
  EXPECT_EQ(upstream.GetPosition(), 3u);
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { ParameterLimitter(upstream, nullptr, limits, 2); },
                                                     "ParameterLimitter() Input pinter is nullptr.");

  const dwtest::TableRatio short_ratio(Rows{{1}});
  ParameterChangerAccordingToStyle style(upstream, short_ratio);
  style.SetChangeValue(ParameterChangerAccordingToStyle::CHANGE_ADD, {1}, 0, 1);
  // From position 3 just one of the four frames would be left. The rewind gives the read its two
  // frames, while the table has ratios for one.
  upstream.Seek(0, std::ios_base::beg);
  GeneratedParameters<double> two(2, 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { style.Read(2, two); }, "Cannot get interpolation ratio.");
}

TEST(ParameterTimeShifterTest, MovesTheStreamEarlierAndHoldsItsLastFrame) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {10});
  dwtest::RampNode upstream(1, 10);
  ParameterTimeShifter shifter(upstream);
  shifter.SetShift(3);
  ASSERT_TRUE(shifter.Open(label));
  // Frame t takes upstream frame t + 3, so frames 0 to 6 give 3000 to 9000. Frames 7 to 9 would
  // lie past the end and repeat the last value, which keeps the length at 10.
  const Rows expected{{3000}, {4000}, {5000}, {6000}, {7000}, {8000}, {9000}, {9000}, {9000}, {9000}};
  EXPECT_EQ(ReadRows(shifter, 12, 1), expected);
  EXPECT_EQ(shifter.GetPosition(), 10u);
  EXPECT_TRUE(ReadRows(shifter, 1, 1).empty());

  ASSERT_EQ(shifter.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(upstream.GetPosition(), 3u);
  Rows one_by_one;
  // With one frame per read, the held value has to survive from one read to the next.
  for (Rows rows = ReadRows(shifter, 1, 1); !rows.empty(); rows = ReadRows(shifter, 1, 1))
    one_by_one.push_back(rows[0]);
  EXPECT_EQ(one_by_one, expected);

  // This resets the shifter's own position and leaves the upstream open, unlike Close() at the
  // end.
  shifter.CloseMyself();
  EXPECT_EQ(shifter.GetPosition(), 0u);
  EXPECT_EQ(upstream.Closes(), 0u);

  upstream.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { shifter.Seek(1, std::ios_base::beg); },
                                                    "Failed to seek parameter time shifter.");
  // A read positions the upstream as well, so it notices a wrong seek answer and does not serve
  // frames from the wrong place.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { ReadRows(shifter, 1, 1); },
                                                    "Failed to seek in parameter time shifter.");
  shifter.Close();
  EXPECT_EQ(upstream.Closes(), 1u);
}

}  // namespace
