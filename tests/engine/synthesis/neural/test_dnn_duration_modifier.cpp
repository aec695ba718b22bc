#include "engine/synthesis/neural/dw_dnn_duration_modifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "tests/support/dw_fake_label.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;

constexpr std::size_t NUM_STATES = 5;

class DurationModifierTest : public ::testing::Test {
 protected:
  // 1, 2, ..., 10: five state means, then five variances.
  static std::vector<double> StateDurations() {
    std::vector<double> vector;
    for (int i = 1; i <= 10; ++i) vector.push_back(i);
    return vector;
  }

  // The duration vector after the modifier ran on the vowel "a".
  std::vector<double> Modified(const DnnDurationModifier& modifier, std::vector<double> vector,
                               std::size_t phoneme = 1) {
    EXPECT_TRUE(modifier.Modify(label_.GetContext(phoneme), 0, 0, vector.data()));
    return vector;
  }

  // Entries first..last of the state durations, each changed by `change`.
  template <typename F>
  static std::vector<double> Changed(std::size_t first, std::size_t last, F change) {
    std::vector<double> vector = StateDurations();
    for (std::size_t i = first; i <= last; ++i) vector[i] = change(vector[i]);
    return vector;
  }

  FakeLabel label_ = FakeLabel::FromPhonemes({"k", "a"}, {1, 2});
  LabelPatternPool pool_{label_.GetAnalyzer()};
};

TEST_F(DurationModifierTest, RangeAndBlockChooseTheEntries) {
  const auto times = [](double v) { return v * 1.2; };
  const auto plus = [](double v) { return v + 1; };
  struct Case {
    const char* line;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"[1-3][MEAN][MULTIPLY]:*-a+*,1.2", Changed(1, 3, times)},
      {"[1-3][VARIANCE][MULTIPLY]:*-a+*,1.2", Changed(6, 8, times)},
      {"[2-][VARIANCE][ADD]:*-a+*,1", Changed(7, 9, plus)},
      {"[2-][MEAN][ADD]:*-a+*,1", Changed(2, 4, plus)},
      {"[-1][MEAN][ADD]:*-a+*,1", Changed(0, 1, plus)},
      {"[-][MEAN][ADD]:*-a+*,1", Changed(0, 4, plus)},
      {"[-][VARIANCE][ADD]:*-a+*,1", Changed(5, 9, plus)},
      {"[3][VARIANCE][ADD]:*-a+*,1", Changed(8, 8, plus)},
      {"[0-9][MEAN][ADD]:*-a+*,1", Changed(0, 9, plus)},
      {"[1-3][STATE][ADD]:*-a+*,1", Changed(1, 3, plus)},
      {"[3-1][MEAN][ADD]:*-a+*,1", StateDurations()},
      {"[0-1][MEAN][CEIL]:*-a+*,1.5", Changed(0, 1, [](double v) { return v > 1.5 ? 1.5 : v; })},
      {"[-][MEAN][ADD]:*-a+*,0", StateDurations()},
      {"[-][MEAN][MULTIPLY]:*-a+*,1", StateDurations()},
      {"[0][MEAN][ADD]:*-a+*,1,*-*+*,5", Changed(0, 0, plus)},
      {"[0][MEAN][ADD]:*-a+*,0,*-*+*,5", Changed(0, 0, [](double v) { return v + 5; })},
      {"[0][MEAN][ADD]:*-k+*,1", StateDurations()},
      {"[0][MEAN][ADD]:*-a+*,,,1", Changed(0, 0, plus)},
      {"[0][MEAN][SQUARE]:*-a+*,2", StateDurations()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DnnDurationModifier modifier(pool_);
    ASSERT_TRUE(modifier.Load(c.line, 0, NUM_STATES));
    EXPECT_EQ(Modified(modifier, StateDurations()), c.expected);
  }
}

TEST_F(DurationModifierTest, CeilCapsOnlyLargerEntries) {
  DnnDurationModifier modifier(pool_);
  ASSERT_TRUE(modifier.Load("[0-1][MEAN][CEIL]:*-a+*,3", 0, NUM_STATES));
  std::vector<double> vector = StateDurations();
  vector[0] = 2.5;
  vector[1] = 4;
  std::vector<double> expected = vector;
  expected[1] = 3;
  EXPECT_EQ(Modified(modifier, vector), expected);
}

TEST_F(DurationModifierTest, RefusesMalformedLines) {
  const char* const refused[] = {
      "[1-2-3][MEAN][ADD]:*-a+*,1",
      "[1][MEAN][ADD]:*-a+*,1,*-k+*",
      "[1][MEAN][ADD]:*-a,1",
      "[1][MEAN][ADD]:,1",  // an empty pattern
      "[1][MEAN]:*-a+*,1",
      "1 MEAN ADD *-a+*,1",
      "[6-9][VARIANCE][ADD]:*-a+*,1",  // would reach past the ten entries
      "[10][MEAN][ADD]:*-a+*,1",
      "[4294967295][VARIANCE][ADD]:*-a+*,1",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    DnnDurationModifier modifier(pool_);
    EXPECT_FALSE(modifier.Load(line, 0, NUM_STATES));
  }

  // A refused pattern keeps the pairs before it.
  DnnDurationModifier modifier(pool_);
  EXPECT_FALSE(modifier.Load("[0][MEAN][ADD]:*-a+*,1,*-a,2", 0, NUM_STATES));
  EXPECT_EQ(modifier.GetEntries().size(), 1u);
  // An odd piece count keeps none.
  EXPECT_FALSE(modifier.Load("[0][MEAN][ADD]:*-a+*,1,*-k+*", 0, NUM_STATES));
  EXPECT_TRUE(modifier.GetEntries().empty());
}

TEST_F(DurationModifierTest, PhonemeDurationsHaveOneMeanAndOneVariance) {
  struct Case {
    const char* line;
    bool accepted;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"[0][VARIANCE][MULTIPLY]:*-a+*,2", true, {1, 4}},
      {"[-][MEAN][MULTIPLY]:*-a+*,2", true, {2, 2}},
      {"[0-1][MEAN][MULTIPLY]:*-a+*,2", true, {2, 4}},
      {"[1][VARIANCE][MULTIPLY]:*-a+*,2", false, {}},
      {"[0-][VARIANCE][MULTIPLY]:*-a+*,2", true, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DnnDurationModifier modifier(pool_);
    ASSERT_EQ(modifier.Load(c.line, 0, 1), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Modified(modifier, {1, 2}), c.expected);
    }
  }
}

TEST_F(DurationModifierTest, StreamFormRoundTrips) {
  DnnDurationModifier modifier(pool_);
  ASSERT_TRUE(modifier.Load("[1-2][VARIANCE][CEIL]:*-k+*,4,*-a+*,6.5", 0, NUM_STATES));
  MemoryStream stream;
  modifier.ToStream(stream);
  EXPECT_EQ(stream.GetBuffer().size(), 4u + 12u * 2u + 9u);

  DnnDurationModifier copy(pool_);
  stream.ResetPointer();
  copy.FromStream(stream);
  ASSERT_EQ(copy.GetEntries().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(copy.GetEntries()[i].pattern, modifier.GetEntries()[i].pattern);
    EXPECT_EQ(copy.GetEntries()[i].value, modifier.GetEntries()[i].value);
  }
  EXPECT_EQ(copy.GetLowerIndex(), 6u);
  EXPECT_EQ(copy.GetUpperIndex(), 7u);
  EXPECT_EQ(copy.GetOperation(), DnnDurationModifier::OPERATION_CEIL);
  EXPECT_EQ(Modified(copy, StateDurations()), Changed(6, 7, [](double v) { return v > 6.5 ? 6.5 : v; }));
}

TEST_F(DurationModifierTest, StreamFormRefusesBadBytes) {
  DnnDurationModifier modifier(pool_);
  ASSERT_TRUE(modifier.Load("[1][MEAN][ADD]:*-a+*,1", 0, NUM_STATES));
  MemoryStream good;
  modifier.ToStream(good);

  // A pattern index the pool does not hold.
  MemoryStream foreign;
  foreign << std::uint32_t{1} << std::uint32_t{7} << 1.0 << std::uint32_t{0} << std::uint32_t{0} << std::uint8_t{'a'};
  // A count beyond the bytes that follow.
  MemoryStream truncated;
  truncated << std::uint32_t{1000};
  for (MemoryStream* stream : {&foreign, &truncated}) {
    stream->ResetPointer();
    DnnDurationModifier copy(pool_);
    good.ResetPointer();
    copy.FromStream(good);
    EXPECT_THROW(copy.FromStream(*stream), StreamException);
    EXPECT_TRUE(copy.GetEntries().empty());
    EXPECT_EQ(copy.GetOperation(), DnnDurationModifier::OPERATION_NONE);
  }
}

}  // namespace
}  // namespace dwsinger2
