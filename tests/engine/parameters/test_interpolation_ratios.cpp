/*
 * Checks the chain that supplies interpolation weights for an index. Normalised global weights
 * form the base, tables of overrides can be stacked on it by phoneme and by frame, and a converter
 * maps the weights through a matrix. Every stage reads the one beneath it through
 * IInterpolationRatio, so a change lower down shows through wherever no override covers it.
 * Refused input must leave the earlier weights in place, and a failed read must not touch the
 * caller's buffer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_interpolation_ratio_converter.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"

namespace dwsinger2 {
namespace {

// State lengths per phoneme, for a timing getter of one phoneme.
using States = std::vector<std::vector<std::size_t>>;

using Weights = std::vector<double>;

Weights RatioAt(const IInterpolationRatio& ratio, std::size_t index) {
  Weights out{-1, -1, -1, -1, -1};  // resized by GetRatio
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns one.
  EXPECT_TRUE(ratio.GetRatio(index, out));
  return out;
}

// The size check leaves this helper at once on a mismatch, which keeps the loop inside both
// vectors. The tolerance absorbs the rounding of the division by the sum.
void ExpectWeights(const Weights& actual, const Weights& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

TEST(GlobalInterpolationRatioTest, NormalisesTheStoredWeights) {
  struct Case { const char* name; Weights given; Weights stored; };
  // For {2, 6} the sum is 8, giving 0.25 and 0.75. For {-1, 3} the negative weight counts in the
  // sum of 2 but is stored as 0, so 3 becomes 1.5 and the stored weights do not add up to 1.
  const Case cases[] = {
      {"all zero becomes uniform", {0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
      {"divided by the sum", {2, 6}, {0.25, 0.75}},
      {"summing to 1 stays", {0.2, 0.8}, {0.2, 0.8}},
      {"the signed sum divides", {-1, 3}, {0, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalInterpolationRatio ratio;
    ASSERT_TRUE(ratio.SetGlobalRatio(c.given));
    ExpectWeights(RatioAt(ratio, 123), c.stored);
    // An empty list is refused and the weights set before remain.
    EXPECT_FALSE(ratio.SetGlobalRatio({}));
    ExpectWeights(RatioAt(ratio, 0), c.stored);
  }
  GlobalInterpolationRatio unset;
  EXPECT_EQ(unset.Size(), 0u);
  // Without weights the read still succeeds and shrinks the result to nothing.
  EXPECT_TRUE(RatioAt(unset, 0).empty());
}

TEST(InterpolationRatioTest, OverridesLevelByLevelAndRenormalises) {
  GlobalInterpolationRatio global;
  ASSERT_TRUE(global.SetGlobalRatio({0.5, 0.5}));
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i", "u"}, {2, 4, 5});
  PdfSequenceInfoGenerator positions(1);  // one position per phoneme
  ASSERT_TRUE(positions.Open(label));
  dwtest::FakeTimingGetter frames({{2}, {2}, {1}});  // frames 0-1, 2-3, 4
  InterpolationRatio phoneme_level(global, positions);
  // Turns a frame into its phoneme and asks phoneme_level for that index: frame 3, for instance,
  // lies in phoneme 1.
  InterpolationRatio frame_level(phoneme_level, frames);

  ExpectWeights(RatioAt(frame_level, 3), {0.5, 0.5});
  // The table is flat with two cells per phoneme, one for each weight. Phoneme 0 keeps 0.5 and
  // gets 0.3, and dividing by 0.8 gives 0.625 and 0.375. In phoneme 2 the missing second cell
  // keeps its 0.5, so the sum is 1.4.
  phoneme_level.SetOverwritingParameters({DW_DONT_OVERWRITE, 0.3,  // phoneme 0
                                          SYNTHESIZER_NO_DATA, DW_DONT_OVERWRITE,  // phoneme 1: nothing
                                          0.9});  // phoneme 2: only its first cell
  ExpectWeights(RatioAt(phoneme_level, 0), {0.625, 0.375});
  ExpectWeights(RatioAt(phoneme_level, 1), {0.5, 0.5});
  ExpectWeights(RatioAt(phoneme_level, 2), {0.9 / 1.4, 0.5 / 1.4});

  // Frame 0 has the row {0, 0} and frame 1 the row {1, 3}, which becomes 0.25 and 0.75. These
  // replace the weights of phoneme 0, which show through no longer.
  frame_level.SetOverwritingParameters({0, 0, 1, 3});  // frame 1 over phoneme 0
  ExpectWeights(RatioAt(frame_level, 0), {0.5, 0.5});  // the zero row sums to 0: uniform
  ExpectWeights(RatioAt(frame_level, 1), {0.25, 0.75});
  ExpectWeights(RatioAt(frame_level, 2), {0.5, 0.5});  // beyond the frame table: phoneme 1's
  ExpectWeights(RatioAt(frame_level, 4), {0.9 / 1.4, 0.5 / 1.4});

  Weights untouched{7, 7};
  // The three phonemes last 2 + 2 + 1 = 5 frames, so frame 4 is the last valid index.
  EXPECT_FALSE(frame_level.GetRatio(5, untouched));
  EXPECT_EQ(untouched, (Weights{7, 7}));
}

TEST(InterpolationRatioTest, LeavesUnnormalisedBaseWeightsAloneWithoutAnOverride) {
  // Gives weights that add up to 4, so any normalising on the way would be visible. The using line
  // keeps the vector overload of GetRatio, which the override would otherwise hide.
  struct RawRatio : IInterpolationRatio {
    using IInterpolationRatio::GetRatio;
    bool GetRatio(std::size_t, double* out) const override {
      out[0] = 2;
      out[1] = 2;
      return true;
    }
    std::size_t Size() const override { return 2; }
  } raw;
  dwtest::FakeTimingGetter timing(States{{3}});
  InterpolationRatio ratio(raw, timing);
  // Normalising belongs to applying an override; without one the weights pass through exactly as
  // they came.
  EXPECT_EQ(RatioAt(ratio, 1), (Weights{2, 2}));
}

TEST(InterpolationRatioTest, TellsWhetherATableDiffers) {
  GlobalInterpolationRatio global;
  dwtest::FakeTimingGetter timing(States{{1}});
  InterpolationRatio ratio(global, timing);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(ratio.IsOverwritingParametersUpdated({}));
  EXPECT_TRUE(ratio.IsOverwritingParametersUpdated({0.5}));
  ratio.SetOverwritingParameters({0.5, nan});
  // NaN is unequal to itself, so a table containing it is reported as changed even when the same
  // table is offered again.
  EXPECT_TRUE(ratio.IsOverwritingParametersUpdated({0.5, nan}));
  EXPECT_TRUE(ratio.IsOverwritingParametersUpdated({0.5}));
  ratio.SetOverwritingParameters({0.5, 0.25});
  EXPECT_FALSE(ratio.IsOverwritingParametersUpdated({0.5, 0.25}));
  EXPECT_TRUE(ratio.IsOverwritingParametersUpdated({0.5, 0.5}));
}

TEST(InterpolationRatioConverterTest, MapsWeightsThroughNormalisedRows) {
  GlobalInterpolationRatio source;
  ASSERT_TRUE(source.SetGlobalRatio({0.6, 0.4}));
  InterpolationRatioConverter converter(source);
  EXPECT_EQ(converter.Size(), 0u);
  // The rows are normalised to {0.5, 0.5, 0} and, for the zero row, three times 1/3. The first
  // output is therefore 0.6 * 0.5 + 0.4 / 3, and the third gets only 0.4 / 3.
  ASSERT_TRUE(converter.Set({{1, 1, 0}, {0, 0, 0}}));
  EXPECT_EQ(converter.Size(), 3u);
  ExpectWeights(RatioAt(converter, 0), {0.3 + 0.4 / 3, 0.3 + 0.4 / 3, 0.4 / 3});

  struct Case { const char* name; std::vector<Weights> matrix; };
  // The matrix needs one row for each source weight, and its rows must be equally long and not
  // empty. A refusal keeps the matrix set before, as the unchanged weights show.
  const Case refused[] = {
      {"empty", {}},
      {"empty first row", {{}, {}}},
      {"one row for two sources", {{1, 0}}},
      {"three rows for two sources", {{1}, {1}, {1}}},
      {"rows of different lengths", {{1, 0}, {1}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(converter.Set(c.matrix));
    ExpectWeights(RatioAt(converter, 0), {0.3 + 0.4 / 3, 0.3 + 0.4 / 3, 0.4 / 3});
  }
}

TEST(InterpolationRatioConverterTest, FailsWhenItsSourceFails) {
  GlobalInterpolationRatio global;
  ASSERT_TRUE(global.SetGlobalRatio({1}));
  dwtest::FakeTimingGetter timing(States{{1}});
  InterpolationRatio source(global, timing);
  InterpolationRatioConverter converter(source);
  ASSERT_TRUE(converter.Set({{1, 3}}));
  ExpectWeights(RatioAt(converter, 0), {0.25, 0.75});
  Weights untouched{7, 7};
  // The source has a single frame, so index 1 fails there and the converter passes the failure on.
  // The pointer overload cannot resize, so the buffer already has room for both outputs.
  EXPECT_FALSE(converter.GetRatio(1, untouched.data()));
  EXPECT_EQ(untouched, (Weights{7, 7}));
}

}  // namespace
}  // namespace dwsinger2
