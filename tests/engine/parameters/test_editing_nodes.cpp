/*
 * Checks the nodes that edit or supply parameter frames between an upstream and its reader. The
 * overwriter replaces frames from stored sequences, the shifter adds a change per dimension and
 * then limits the result, the constant generator needs no upstream, and the changer set passes one
 * change on to several shifters. RampNode upstreams give 1000 times the frame plus the dimension
 * unless told otherwise, so a value shows which frame it came from. Reads advance a position,
 * which is why tests seek back before reading the same frames again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_constant_parameter_generator.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_changer_set.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_parameter_shifter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// Built once and shared, so the label outlives the nodes opened on it.
const dwtest::FakeLabel& Label() {
  static const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"sil", "a"}, {10, 20});
  return label;
}

// The first dimension of each frame of one read.
std::vector<double> FirstValues(IRandomAccessParameter<double>& node, std::size_t frames, std::size_t width = 1) {
  GeneratedParameters<double> out(frames, width);
  const std::size_t count = node.Read(frames, out);
  std::vector<double> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(out.FrameParameterVector(i)[0]);
  return values;
}

TEST(ParameterOverwriterTest, SubstitutesSequenceValuesButKeepsMarkedAndMissingFrames) {
  dwtest::RampNode upstream(2, 10);
  ParameterOverwriter<double> overwriter(upstream);
  ASSERT_TRUE(overwriter.Open(Label()));
  const std::vector<double> sequence{DW_DONT_OVERWRITE, 7, 8};
  overwriter.SetSubstitutionParameterSequence(0, &sequence);
  overwriter.Seek(1, std::ios_base::beg);

  GeneratedParameters<double> out(4, 2);
  ASSERT_EQ(overwriter.Read(4, out), 4u);
  // Frames are absolute: frame 1 takes 7, frame 2 takes 8, frames 3 and 4 lie beyond the sequence.
  EXPECT_EQ(out.FrameParameterVector(0)[0], 7);
  EXPECT_EQ(out.FrameParameterVector(1)[0], 8);
  EXPECT_EQ(out.FrameParameterVector(2)[0], 3000);
  EXPECT_EQ(out.FrameParameterVector(1)[1], 2001);  // dimension 1 has no sequence

  overwriter.Seek(0, std::ios_base::beg);
  // Frame 0 holds the marker and keeps the upstream's 0; frame 1 takes 7.
  EXPECT_EQ(FirstValues(overwriter, 2, 2), (std::vector<double>{0, 7}));
}

TEST(ParameterOverwriterTest, ClampsStoredValuesAndTellsWhetherASequenceChangesThem) {
  dwtest::RampNode upstream(1, 10);
  // The limits apply to substituted values: -8 is stored as -5 and 12 as 10. The no-data value is
  // stored as it is, and the marked frame passes the upstream's 4000 although it is above 10.
  ParameterOverwriter<double> overwriter(upstream, ParameterLimits({-5}, {10}));
  ASSERT_TRUE(overwriter.Open(Label()));
  const std::vector<double> raw{-8, 3, 12, SYNTHESIZER_NO_DATA, DW_DONT_OVERWRITE};
  overwriter.SetSubstitutionParameterSequence(0, &raw);
  EXPECT_EQ(FirstValues(overwriter, 5), (std::vector<double>{-5, 3, 10, SYNTHESIZER_NO_DATA, 4000}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> stored{-5, 3, 10, SYNTHESIZER_NO_DATA, DW_DONT_OVERWRITE};
  struct Case {
    const char* name;
    std::size_t dimension;
    std::optional<std::vector<double>> sequence;
    bool updated;
  };
  // The question is compared with what is stored, after clamping, so the raw input counts as a
  // change even though setting it again would store the same values. Markers at the end equal
  // missing entries, since both leave the upstream's frames alone.
  const Case cases[] = {
      {"the clamped input again", 0, raw, true},
      {"the stored values", 0, stored, false},
      {"stored values without the trailing marker", 0, std::vector<double>{-5, 3, 10, SYNTHESIZER_NO_DATA}, false},
      {"one more marker", 0, std::vector<double>{-5, 3, 10, SYNTHESIZER_NO_DATA, DW_DONT_OVERWRITE, DW_DONT_OVERWRITE}, false},
      {"one more value", 0, std::vector<double>{-5, 3, 10, SYNTHESIZER_NO_DATA, DW_DONT_OVERWRITE, 1}, true},
      {"shorter, dropping values", 0, std::vector<double>{-5, 3}, true},
      {"null drops values", 0, std::nullopt, true},
      {"NaN", 0, std::vector<double>{nan, 3, 10, SYNTHESIZER_NO_DATA}, true},
      {"markers on nothing", 1, std::vector<double>{DW_DONT_OVERWRITE, DW_DONT_OVERWRITE}, false},
      {"null on nothing", 1, std::nullopt, false},
      {"a value on nothing", 1, std::vector<double>{DW_DONT_OVERWRITE, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer asks about having no sequence at all, which is a change only if values are
    // stored.
    EXPECT_EQ(overwriter.IsOverwritingParameterSequenceUpdated(c.dimension, c.sequence ? &*c.sequence : nullptr),
              c.updated);
  }

  const std::vector<double> four{4};
  overwriter.SetSubstitutionParameterSequence(1, &four);
  const std::vector<double> four_then_marker{4, DW_DONT_OVERWRITE};
  EXPECT_FALSE(overwriter.IsOverwritingParameterSequenceUpdated(1, &four_then_marker));
  const std::vector<double> nan_only{nan};
  overwriter.SetSubstitutionParameterSequence(1, &nan_only);
  // NaN never equals itself, so a sequence containing it is reported as changed even right after
  // being set.
  EXPECT_TRUE(overwriter.IsOverwritingParameterSequenceUpdated(1, &nan_only));
}

TEST(ParameterOverwriterTest, OpenNullAndClearDropSequences) {
  dwtest::RampNode upstream(1, 10);
  ParameterOverwriter<double> overwriter(upstream);
  const std::vector<double> sequence{1, 2};
  ASSERT_TRUE(overwriter.Open(Label()));
  overwriter.SetSubstitutionParameterSequence(0, &sequence);
  // Opening again drops the sequences and starts at frame 0, so the next read needs no Seek.
  ASSERT_TRUE(overwriter.Open(Label()));
  EXPECT_EQ(FirstValues(overwriter, 2), (std::vector<double>{0, 1000}));
  EXPECT_TRUE(overwriter.IsOverwritingParameterSequenceUpdated(0, &sequence));

  overwriter.SetSubstitutionParameterSequence(0, &sequence);
  overwriter.SetSubstitutionParameterSequence(0, nullptr);
  overwriter.Seek(0, std::ios_base::beg);
  EXPECT_EQ(FirstValues(overwriter, 2), (std::vector<double>{0, 1000}));

  overwriter.SetSubstitutionParameterSequence(0, &sequence);
  overwriter.ClearSubstitutionParameterSequences();
  overwriter.Seek(0, std::ios_base::beg);
  EXPECT_EQ(FirstValues(overwriter, 2), (std::vector<double>{0, 1000}));
  overwriter.Close();
  // One close in all, so the second Open did not close the upstream on its way.
  EXPECT_EQ(upstream.Closes(), 1u);
}

TEST(ConstantParameterGeneratorTest, RepeatsItsValueEndlesslyAndChecksTheWidth) {
  // The number of values fixes the width, here 2, that a buffer must have.
  ConstantParameterGenerator<double> generator({1.5, -2});
  ASSERT_TRUE(generator.Open(Label()));
  GeneratedParameters<double> out(1000, 2);
  EXPECT_EQ(generator.Read(1000, out), 1000u);
  EXPECT_EQ(out.FrameParameterVector(999)[1], -2);
  EXPECT_EQ(generator.GetPosition(), 1000u);
  EXPECT_EQ(generator.Seek(-10, std::ios_base::cur), 990u);
  // There is no end to run past, but a position before frame 0 is refused.
  EXPECT_THROW(generator.Seek(-1, std::ios_base::beg), SynthesizerException);

  GeneratedParameters<double> narrow(1, 1);
  EXPECT_THROW(generator.Read(1, narrow), SynthesizerException);
  // A generator without values cannot be read, even into a buffer whose width of 0 matches.
  ConstantParameterGenerator<double> empty({});
  GeneratedParameters<double> none(1, 0);
  EXPECT_THROW(empty.Read(1, none), SynthesizerException);
  generator.Close();
  EXPECT_EQ(generator.GetPosition(), 0u);
}

TEST(ParameterShifterTest, KeepsTheChangeTableFreeOfTrailingZeros) {
  dwtest::RampNode upstream(3, 10);
  ParameterShifter<double> shifter(upstream);
  struct Step { std::size_t dimension; double change; std::vector<double> table; };
  // Each step lists the table expected after it. Setting 0 past the end adds nothing. Clearing
  // dimension 1 in {-1, 2} leaves {-1}, and clearing dimension 0 then empties it. The length
  // matters because it decides which dimensions are limited and how wide a buffer a read needs.
  const Step steps[] = {
      {3, 0, {}},
      {1, 2, {0, 2}},
      {0, -1, {-1, 2}},
      {1, 0, {-1}},
      {0, 0, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.dimension << " := " << step.change);
    shifter.SetChange(step.dimension, step.change);
    // Dimensions past the end of the table answer 0.
    for (std::size_t d = 0; d < 4; ++d) EXPECT_EQ(shifter.GetChange(d), d < step.table.size() ? step.table[d] : 0.0);
  }
}

TEST(ParameterShifterTest, ShiftsAndLimitsOnlyTheTablesDimensionsAndNeverUndefinedValues) {
  // Frame 1 is undefined in all dimensions; the other frames hold 5, 10 and 15.
  dwtest::RampNode upstream(3, 10, [](std::size_t frame, std::size_t d) {
    return frame == 1 ? SYNTHESIZER_NO_DATA : 5.0 * static_cast<double>(d + 1);
  });
  ParameterShifter<double> shifter(upstream, ParameterLimits({SYNTHESIZER_NO_DATA, 0}, {8, 12}));
  ASSERT_TRUE(shifter.Open(Label()));
  GeneratedParameters<double> out(2, 3);
  // With an empty table the limits are not applied either: 15 would come through as it is, and so
  // does 5.
  EXPECT_EQ(shifter.Read(2, out), 2u);  // no change: values as read
  EXPECT_EQ(out.FrameParameterVector(0)[0], 5);

  shifter.SetChange(0, 4);    // 5 + 4 = 9, lowered to 8
  shifter.SetChange(1, -20);  // 10 - 20 = -10, raised to 0
  shifter.Seek(0, std::ios_base::beg);
  EXPECT_EQ(shifter.Read(2, out), 2u);
  EXPECT_EQ(out.FrameParameterVector(0)[0], 8);
  EXPECT_EQ(out.FrameParameterVector(0)[1], 0);
  EXPECT_EQ(out.FrameParameterVector(0)[2], 15);  // beyond the table: neither shifted nor limited
  // The change of 4 is not added, and in dimension 1 the lower limit of 0 does not replace the
  // undefined value.
  EXPECT_EQ(out.FrameParameterVector(1)[0], SYNTHESIZER_NO_DATA);
  EXPECT_EQ(out.FrameParameterVector(1)[1], SYNTHESIZER_NO_DATA);

  GeneratedParameters<double> narrow(1, 2);
  dwtest::RampNode narrow_upstream(2, 10);
  ParameterShifter<double> narrow_shifter(narrow_upstream);
  // A change in dimension 2 makes a table of three entries. SetChange accepts it, and the mismatch
  // with the two-wide buffer shows up only at Read.
  narrow_shifter.SetChange(2, 1);
  EXPECT_THROW(narrow_shifter.Read(1, narrow), SynthesizerException);
}

TEST(ParameterChangerSetTest, FansOutToEveryChangerAndRefusesEmptyOrNull) {
  dwtest::RampNode first_upstream(2, 10);
  dwtest::RampNode second_upstream(2, 10);
  ParameterShifter<double> first(first_upstream);
  ParameterShifter<double> second(second_upstream);
  ParameterChangerSet<double> set;
  // An empty set has no changer to pass a change to or to ask for one, so both calls throw.
  EXPECT_THROW(set.SetChange(0, 1), SynthesizerException);
  EXPECT_THROW(set.GetChange(0), SynthesizerException);
  EXPECT_THROW(set.PushBack(nullptr), std::invalid_argument);

  set.PushBack(&first);
  set.PushBack(&second);
  set.SetChange(1, 2.5);
  EXPECT_EQ(first.GetChange(1), 2.5);
  EXPECT_EQ(second.GetChange(1), 2.5);
  // Changing a shifter directly lets the members differ; the set does not compare them or bring
  // them back into line.
  second.SetChange(1, 7);
  EXPECT_EQ(set.GetChange(1), 2.5);  // the first changer answers
}

}  // namespace
}  // namespace dwsinger2
