/*
 * Checks how a bracketed modification text becomes ranges of states, indexes and dimensions, an
 * operation and a list of pattern and value pairs, and what the result does to a vector. Tests
 * load a text, apply the modifier to a small vector for one phoneme and compare the numbers.
 * Patterns are kept in a pool outside the modifier and its stream form refers to them by index, so
 * a modifier can be read back only with a pool that holds them.
 */
#include "engine/parameters/dw_hmm_voice_modifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/score/dw_label_format.h"
#include "tests/engine/parameters/hmm_fixtures.h"

namespace dwsinger2 {
namespace {

using dwtest::Phoneme;

class HmmVoiceModifierTest : public ::testing::Test {
 protected:
  // The states of 0 to 5 whose vector the modifier changes.
  std::vector<std::size_t> ChangedStates(const HmmVoiceModifier& modifier) const {
    std::vector<std::size_t> states;
    for (std::size_t state = 0; state < 6; ++state) {
      // Refilled for each state, so one change cannot carry over to the next. The texts loaded by
      // the caller add 2, which makes a changed state show 3.
      double vector[1] = {1.0};
      // Modify also returns true when the state lies outside the range, so only the vector tells
      // whether anything was applied.
      EXPECT_TRUE(modifier.Modify(Phoneme("a"), state, 0, vector));
      if (vector[0] != 1.0) states.push_back(state);
    }
    return states;
  }

  // Must stay in front of pool_, which is constructed from it; members are initialised in the
  // order of declaration.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
};

TEST_F(HmmVoiceModifierTest, StateFieldCountsFromTwo) {
  struct Case {
    const char* field;
    std::vector<std::size_t> states;
  };
  // A written number n stands for state n - 2: "3-5" covers states 1 to 3 and "-3" covers 0 to 1.
  // A lone "2" selects all six states tried here, an empty field only state 0, and "1" and "4-"
  // none.
  const Case cases[] = {
      {"3-5", {1, 2, 3}}, {"2", {0, 1, 2, 3, 4, 5}}, {"", {0}}, {"1", {}}, {"4-", {}}, {"-3", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    HmmVoiceModifier modifier(pool_);
    ASSERT_TRUE(modifier.Load(std::string("[") + c.field + "][][0][MEAN][ADD]:*-a+*,2", 0, 1));
    EXPECT_EQ(ChangedStates(modifier), c.states);
  }
}

TEST_F(HmmVoiceModifierTest, DimensionsOperationsAndFirstMatchingPattern) {
  struct Case {
    const char* modification_text;
    // Means fill the first dimension_count elements and variances follow. With a count of 1 the
    // variance of dimension 0 is element 1, with a count of 2 it is element 2.
    unsigned long dimension_count;
    std::vector<double> expected;  // from {1, 2, 3, 4} for phoneme "a"
  };
  // An empty dimension field means dimension 0 alone, so the first CEIL case lowers 3 to 2.5 and
  // leaves 4. CEIL is an upper limit: with 3.5 over both variances, 3 stays and 4 becomes 3.5.
  // OTHER acts like MEAN, and NOTHING changes no value. With several pairs the first match counts:
  // "a" skips the 5 for "i", takes 7 to give 8, and never reaches 9.
  const Case cases[] = {
      // A phoneme-duration modification: one mean, one variance.
      {"[2][][0][VARIANCE][MULTIPLY]:*-a+*,10", 1, {1, 20, 3, 4}},
      {"[2][][0][MEAN][MULTIPLY]:*-a+*,10", 1, {10, 2, 3, 4}},
      {"[2][][0][OTHER][ADD]:*-a+*,10", 1, {11, 2, 3, 4}},
      {"[2][][1][MEAN][ADD]:*-a+*,10", 2, {1, 12, 3, 4}},  // "1" runs to the last mean
      {"[2][][][VARIANCE][CEIL]:*-a+*,2.5", 2, {1, 2, 2.5, 4}},
      {"[2][][0-1][VARIANCE][CEIL]:*-a+*,3.5", 2, {1, 2, 3, 3.5}},
      {"[2][][][MEAN][ADD]:*-i+*,5,*-a+*,7,*-a+*,9", 2, {8, 2, 3, 4}},
      {"[2][][][MEAN][NOTHING]:*-a+*,7", 2, {1, 2, 3, 4}},
      {"[2][1-][][MEAN][ADD]:*-a+*,7", 2, {1, 2, 3, 4}},  // index 0 lies outside 1 to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modification_text);
    HmmVoiceModifier modifier(pool_);
    ASSERT_TRUE(modifier.Load(c.modification_text, 0, c.dimension_count));
    std::vector<double> vector = {1, 2, 3, 4};
    EXPECT_TRUE(modifier.Modify(Phoneme("a"), 0, 0, vector.data()));
    EXPECT_EQ(vector, c.expected);
  }
}

TEST_F(HmmVoiceModifierTest, NeutralPairsAreDroppedAndMalformedSpecificationsFail) {
  HmmVoiceModifier modifier(pool_);
  // Adding 0 and multiplying by 1 have no effect, so such pairs are not stored; the load still
  // succeeds.
  ASSERT_TRUE(modifier.Load("[2][][][MEAN][ADD]:*-a+*,0", 0, 1));
  EXPECT_TRUE(modifier.GetEntries().empty());
  ASSERT_TRUE(modifier.Load("[2][][][MEAN][MULTIPLY]:*-a+*,1,*-i+*,2", 0, 1));
  EXPECT_EQ(modifier.GetEntries().size(), 1u);
  for (const char* bad : {
           "[2][][][MEAN][ADD]:*-a+*,1,*-i+*",  // three pair items
           "[2][][][MEAN]:*-a+*,1",             // five fields
           "[2-3-4][][][MEAN][ADD]:*-a+*,1",    // three range pieces
           "[2][][][MEAN][ADD]:a-b,1",          // a pattern the label format refuses
       }) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(modifier.Load(bad, 0, 1));
  }
}

TEST_F(HmmVoiceModifierTest, StreamFormRoundTripsAndFitsTellsTheVectorLength) {
  HmmVoiceModifier modifier(pool_);
  // The dimension field "1" runs from 1 to the last of three, which is 2. Variances lie 3 further
  // on, giving elements 4 to 5, so a vector needs at least 6 values.
  ASSERT_TRUE(modifier.Load("[3-4][1-2][1][VARIANCE][CEIL]:*-a+*,4,*-i+*,5", 0, 3));
  EXPECT_EQ(modifier.GetFirstDimension(), 4u);
  EXPECT_EQ(modifier.GetLastDimension(), 5u);
  EXPECT_TRUE(modifier.FitsVector(6));
  EXPECT_FALSE(modifier.FitsVector(5));
  HmmVoiceModifier copy(pool_);
  // The copy uses the same pool, so the pattern indexes in the stream still point to the right
  // patterns.
  dwtest::ReadBack(dwtest::StreamForm(modifier), copy);
  EXPECT_EQ(dwtest::StreamForm(copy), dwtest::StreamForm(modifier));
  EXPECT_EQ(copy.GetFirstState(), 1u);
  EXPECT_EQ(copy.GetLastIndex(), 2u);
  EXPECT_EQ(copy.GetOperation(), HmmVoiceModifier::OPERATION_CEIL);
  // An empty dimension range fits any vector.
  ASSERT_TRUE(modifier.Load("[2][][5-][MEAN][ADD]:*-a+*,1", 0, 3));
  EXPECT_TRUE(modifier.FitsVector(0));
  // A pattern index beyond the pool is refused.
  LabelPatternPool other_pool(analyzer_);
  // No pattern was ever added to this pool, so the indexes written by copy have nothing to refer
  // to.
  HmmVoiceModifier reader(other_pool);
  EXPECT_THROW(dwtest::ReadBack(dwtest::StreamForm(copy), reader), StreamException);
}

}  // namespace
}  // namespace dwsinger2
