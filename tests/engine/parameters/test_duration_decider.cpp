/*
 * Checks how DurationDecider turns per-state means and variances into whole frame counts for a run
 * of states. Small tables take the place of the model streams, so each expected count can be
 * worked out by hand. A Rig bundles the label, the tables, the voice weights and the decider; a
 * test adjusts settings, opens the decider on the label and asks for a run by first state, state
 * count and target length. Deciding needs an open decider. Later tests cover which rows are read,
 * which settings are refused, how bad streams fail and how voice speeds follow the mix.
 */
#include "engine/parameters/dw_duration_decider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace dwsinger2 {
namespace {

using dwtest::DoubleTableNode;
using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using Rows = std::vector<std::vector<double>>;
using Frames = std::vector<unsigned long>;

constexpr std::size_t NOT_SPECIFIED = IDurationDecider::NOT_SPECIFIED;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A decider over state rows (S means, then S variances, per phoneme) and optional phoneme rows
// (mean, variance), with a label of the given phoneme names and a mix of the given weights.
struct Rig {
  // The label gives each phoneme a time of -1, so the expected lengths follow from the tables, the
  // settings and the target.
  Rig(std::vector<std::string> names, std::size_t S, const Rows& states, const Rows& phonemes = {},
      bool skipping = false, std::vector<double> weights = {1.0})
      : label(FakeLabel::FromPhonemes(names, std::vector<double>(names.size(), -1))), state_node(states) {
    ratio.SetGlobalRatio(weights);
    // Without phoneme rows the pointer stays null, and the decider is built with no phoneme model.
    if (!phonemes.empty()) phoneme_node = std::make_unique<DoubleTableNode>(phonemes);
    decider = std::make_unique<DurationDecider>(state_node, ratio, S, skipping, phoneme_node.get());
  }

  // A failed decision is recorded but does not stop the test: whatever is in out is still
  // returned, so the caller's comparison runs as well.
  Frames Decide(std::size_t first, std::size_t count, std::size_t target) {
    Frames out;
    EXPECT_TRUE(decider->DecideDuration(first, count, target, out));
    return out;
  }

  FakeLabel label;
  DoubleTableNode state_node;
  std::unique_ptr<DoubleTableNode> phoneme_node;
  GlobalInterpolationRatio ratio;
  // Declared last so that it is destroyed first, while the nodes and the ratio it was built from
  // still exist.
  std::unique_ptr<DurationDecider> decider;
};

TEST(DurationDeciderTest, DistributesTheTargetOverTheStates) {
  struct Case {
    const char* name;
    std::vector<std::string> phonemes;
    std::size_t S = 3;
    Rows states;
    // A phoneme row pulls the total towards its own mean. State means 4 and 6 with variances 1 and
    // 1 total 10 with variance 2; against a row of 20 with variance 2 both sides weigh the same,
    // which gives 15 frames, split 6 and 9.
    Rows phoneme_models = {};
    // NOT_SPECIFIED lets the models and the speed set the total; a number fixes it.
    std::size_t target = NOT_SPECIFIED;
    Frames expected;
    // Allows states of 0 frames. Without it each state keeps at least one, so a target of 2 over
    // three states still yields 3 frames and the sum exceeds the target.
    bool skipping = false;
    // ALL_STATE_DIST raises means below 1 to 1 first. For means 0.5 and 3.5 and target 6, the
    // raised total is 4.5 and the shares 1.75 and 4.25 round to 2 and 4; the default starts from
    // 4, and its shares 1.5 and 4.5 end as 1 and 5. ONE_STATE_DIST gives the whole surplus to one
    // state: 15 frames over means 4 and 6 become 4 and 11.
    DurationExtensionType type = DurationExtensionType::ALL_STATE_DIST_WITH_BUG;
    // Divides the modelled length: 15 frames at speed 2 are 7.5, rounded to 8 and split 3 and 5.
    double speed = 1.0;
    // One weight per voice. Weights 0.5 and 0.5 mix voice speeds 1 and 3 into 2, so that case
    // expects the same frames as speed 2.
    std::vector<double> weights = {1.0};
    std::vector<double> voice_speeds = {};
    // Makes silence give way first. With 10 frames for a modelled 12, leading silence drops to 0,
    // 0, 1 and the other phoneme keeps its 9. With 40 frames for a modelled 21, trailing silence
    // stops at 15 and the other phoneme takes 25.
    bool shorten_silence = false;
    double max_variance = 0;
  };
  using Type = DurationExtensionType;
  // In the first case the means total 9.75, so the run gets 10 frames. Spreading the missing 0.25
  // by variance gives 2.3125, 3.3125 and 4.375, which round to only 9. The tenth frame goes where
  // it strays least for the variance: 0.75 squared is 0.5625 over variance 1 but 0.28125 over 2,
  // so the last state becomes 5. Capping the variances at 0.5 makes the scores equal, and the
  // lower index wins.
  const Case cases[] = {
      {.name = "rounded mean sum, the extra frame to the best score",
       .phonemes = {"a"}, .states = {{2.25, 3.25, 4.25, 1, 1, 2}}, .expected = {2, 3, 5}},
      {.name = "equal scores: the lower index", .phonemes = {"a"}, .states = {{2.25, 3.25, 4.25, 1, 1, 1}},
       .expected = {3, 3, 4}},
      {.name = "a capped variance", .phonemes = {"a"}, .states = {{2.25, 3.25, 4.25, 1, 1, 2}},
       .expected = {3, 3, 4}, .max_variance = 0.5},
      {.name = "target at the minimums", .phonemes = {"a"}, .states = {{5, 6, 7, 1, 1, 1}}, .target = 3,
       .expected = {1, 1, 1}},
      {.name = "target below the minimums", .phonemes = {"a"}, .states = {{5, 6, 7, 1, 1, 1}}, .target = 2,
       .expected = {1, 1, 1}},
      {.name = "skipping: only the longest state", .phonemes = {"a"}, .states = {{2, 5, 3, 1, 1, 1}}, .target = 1,
       .expected = {0, 1, 0}, .skipping = true},
      {.name = "plain means", .phonemes = {"a"}, .S = 2, .states = {{0.5, 3.5, 1, 1}}, .target = 6,
       .expected = {1, 5}},
      {.name = "clamped means", .phonemes = {"a"}, .S = 2, .states = {{0.5, 3.5, 1, 1}}, .target = 6,
       .expected = {2, 4}, .type = Type::ALL_STATE_DIST},
      {.name = "phoneme fit", .phonemes = {"a"}, .S = 2, .states = {{4, 6, 1, 1}}, .phoneme_models = {{20, 2}},
       .expected = {6, 9}},
      {.name = "phoneme fit at double speed", .phonemes = {"a"}, .S = 2, .states = {{4, 6, 1, 1}},
       .phoneme_models = {{20, 2}}, .expected = {3, 5}, .speed = 2},
      {.name = "voice speeds mixed by the weights", .phonemes = {"a"}, .S = 2, .states = {{4, 6, 1, 1}},
       .phoneme_models = {{20, 2}}, .expected = {3, 5}, .weights = {0.5, 0.5}, .voice_speeds = {1, 3}},
      {.name = "phoneme fit into one state", .phonemes = {"a"}, .S = 2, .states = {{4, 6, 1, 1}},
       .phoneme_models = {{20, 2}}, .expected = {4, 11}, .type = Type::ONE_STATE_DIST},
      {.name = "leading silence", .phonemes = {"sil", "a"}, .states = {{1, 1, 1, 1, 1, 1}, {3, 3, 3, 1, 1, 1}},
       .target = 10, .expected = {0, 0, 1, 3, 3, 3}, .shorten_silence = true},
      {.name = "trailing silence", .phonemes = {"a", "sil"}, .states = {{3, 3, 3, 1, 1, 1}, {4, 4, 4, 1, 1, 1}},
       .target = 40, .expected = {9, 8, 8, 5, 5, 5}, .shorten_silence = true},
      {.name = "silence kept without shortening", .phonemes = {"sil", "a"},
       .states = {{1, 1, 1, 1, 1, 1}, {3, 3, 3, 1, 1, 1}}, .target = 12, .expected = {1, 1, 1, 3, 3, 3}},
      {.name = "unusable variances", .phonemes = {"a"}, .states = {{2, 3, 4, 0, -1, NaN}}, .target = 12,
       .expected = {3, 4, 5}},
      {.name = "a voice speed of 0", .phonemes = {"a"}, .S = 2, .states = {{4, 6, 1, 1}},
       .phoneme_models = {{20, 2}}, .target = 10, .expected = {4, 6}, .voice_speeds = {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.phonemes, c.S, c.states, c.phoneme_models, c.skipping, c.weights);
    ASSERT_TRUE(rig.decider->SetExtensionType(c.type));
    rig.decider->SetSpeedRatio(c.speed);
    ASSERT_TRUE(rig.decider->SetSpeedRatioInVoice(c.voice_speeds));
    if (c.shorten_silence) rig.decider->ShortenSilence(LabelContextExtractor::Create(rig.label.GetAnalyzer(), "-", "+"));
    // A 0 marks a case without a cap; SetMaxVariance refuses 0, which would fail the assertion.
    if (c.max_variance > 0) {
      ASSERT_TRUE(rig.decider->SetMaxVariance(c.max_variance));
    }
    ASSERT_TRUE(rig.decider->Open(rig.label));
    EXPECT_EQ(rig.Decide(0, c.phonemes.size() * c.S, c.target), c.expected);
  }
}

TEST(DurationDeciderTest, SilenceAloneIsLengthenedPastItsMaxima) {
  Rig rig({"sil", "a"}, 3, {{1, 1, 1, 1, 1, 1}, {3, 3, 3, 1, 1, 1}});
  rig.decider->ShortenSilence(LabelContextExtractor::Create(rig.label.GetAnalyzer(), "-", "+"));
  ASSERT_TRUE(rig.decider->Open(rig.label));
  // The run holds nothing but silence, so no other phoneme can absorb the extra frames and the
  // target of 6 is still met in full.
  EXPECT_EQ(rig.Decide(0, 3, 6), (Frames{3, 1, 2}));
  rig.decider->UnshortenSilence();
  // The switch back works without reopening: the surplus of 3 over means of 1 is now spread
  // evenly.
  EXPECT_EQ(rig.Decide(0, 3, 6), (Frames{2, 2, 2}));
}

TEST(DurationDeciderTest, ReadsTheWholePhonemesOfARunThatStartsInside) {
  Rig rig({"a", "i", "u"}, 3, {{2, 3, 4, 1, 1, 1}, {5, 6, 7, 1, 1, 1}, {1, 1, 1, 1, 1, 1}});
  ASSERT_TRUE(rig.decider->Open(rig.label));
  // States 1 to 4 are the last two of the first phoneme and the first two of the second. Their
  // means already total 18, so they come back unchanged.
  EXPECT_EQ(rig.Decide(1, 4, NOT_SPECIFIED), (Frames{3, 4, 5, 6}));
  EXPECT_EQ(rig.state_node.Seeks(), std::vector<std::size_t>{0});
  EXPECT_EQ(rig.state_node.Reads().back(), (dwtest::NodeRead{0, 2}));

  // A count of 0 reads nothing and leaves out alone.
  Frames out{7};
  // With three phonemes of 3 states, 9 is one past the last state; an empty run may start there.
  EXPECT_TRUE(rig.decider->DecideDuration(9, 0, 5, out));
  EXPECT_EQ(out, Frames{7});
  EXPECT_EQ(rig.state_node.Reads().size(), 1u);
}

TEST(DurationDeciderTest, SettersRefuseBadValues) {
  Rig rig({"a"}, 3, {{2, 3, 4, 1, 1, 1}}, {}, false, {0.5, 0.5});
  DurationDecider& decider = *rig.decider;
  // Stored speeds stay within 0.01 to 100, and NaN falls to the lower bound instead of being kept.
  const std::pair<double, double> speeds[] = {{0, 0.01}, {1000, 100}, {-3, 0.01}, {NaN, 0.01}, {2.5, 2.5}};
  for (const auto& [given, stored] : speeds) {
    decider.SetSpeedRatio(given);
    EXPECT_EQ(decider.GetSpeedRatio(), stored) << given;
  }
  // The rig mixes two voices, so a list must hold exactly two speeds or be empty.
  EXPECT_FALSE(decider.SetSpeedRatioInVoice({1.0}));
  EXPECT_FALSE(decider.SetSpeedRatioInVoice({1.0, 1.0, 1.0}));
  EXPECT_TRUE(decider.SetSpeedRatioInVoice({1.0, 2.0}));
  EXPECT_TRUE(decider.SetSpeedRatioInVoice({}));
  EXPECT_FALSE(decider.SetMaxVariance(0));
  EXPECT_FALSE(decider.SetMaxVariance(-1));
  EXPECT_TRUE(decider.SetMaxVariance(2));
  // This rig has no phoneme rows and the type is refused, leaving the earlier one in place; the
  // table case that uses ONE_STATE_DIST has such rows.
  EXPECT_FALSE(decider.SetExtensionType(DurationExtensionType::ONE_STATE_DIST));
  EXPECT_EQ(decider.GetExtensionType(), DurationExtensionType::ALL_STATE_DIST_WITH_BUG);
  EXPECT_TRUE(decider.SetExtensionType(DurationExtensionType::ALL_STATE_DIST));
  decider.SetPhonemeDurationWeight(0.25);
  EXPECT_EQ(decider.GetPhonemeDurationWeight(), 0.25);
}

TEST(DurationDeciderTest, ThrowsWhenClosedOrOutOfRangeAndFailsOnBadStreams) {
  Rig rig({"a", "i"}, 3, {{2, 3, 4, 1, 1, 1}, {2, 3, 4, 1, 1, 1}});
  Frames out;
  ExpectThrowWithText<SynthesizerException>(
      [&] { rig.decider->DecideDuration(0, 3, NOT_SPECIFIED, out); },
      "DurationDecider::DecideDuration() Failed to read. Timing decider is not opened.");
  ASSERT_TRUE(rig.decider->Open(rig.label));
  // Two phonemes make 6 states: 4 + 3 runs past them, 7 lies beyond the end even for an empty run,
  // and NOT_SPECIFIED as a count does not mean "the rest".
  for (const auto& [first, count] : {std::pair<std::size_t, std::size_t>{4, 3}, {7, 0}, {1, NOT_SPECIFIED}}) {
    SCOPED_TRACE(first);
    ExpectThrowWithText<SynthesizerException>([&] { rig.decider->DecideDuration(first, count, 5, out); },
                                              "DurationDecider::DecideDuration() Out of range.");
  }
  // A misbehaving stream makes the call return false, whereas misuse by the caller throws.
  rig.state_node.AnswerSeeksWrongly();
  EXPECT_FALSE(rig.decider->DecideDuration(0, 3, NOT_SPECIFIED, out));
  rig.decider->Close();
  EXPECT_EQ(rig.state_node.Closes(), 1u);
  ExpectThrowWithText<SynthesizerException>(
      [&] { rig.decider->DecideDuration(0, 3, NOT_SPECIFIED, out); },
      "DurationDecider::DecideDuration() Failed to read. Timing decider is not opened.");

  // Streams that end early or refuse to open.
  Rig short_states({"a", "i"}, 3, {{2, 3, 4, 1, 1, 1}});
  ASSERT_TRUE(short_states.decider->Open(short_states.label));
  EXPECT_FALSE(short_states.decider->DecideDuration(0, 6, NOT_SPECIFIED, out));
  Rig short_phonemes({"a", "i"}, 3, {{2, 3, 4, 1, 1, 1}, {2, 3, 4, 1, 1, 1}}, {{9, 1}});
  ASSERT_TRUE(short_phonemes.decider->Open(short_phonemes.label));
  EXPECT_FALSE(short_phonemes.decider->DecideDuration(0, 6, NOT_SPECIFIED, out));
  short_phonemes.decider->Close();
  short_phonemes.phoneme_node->RefuseOpen();
  EXPECT_FALSE(short_phonemes.decider->Open(short_phonemes.label));
}

TEST(DurationDeciderTest, VoiceSpeedsFollowTheMixAtEachPhoneme) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a", "i"}, {-1, -1});
  DoubleTableNode states({{4, 6, 1, 1}, {4, 6, 1, 1}});
  DoubleTableNode phonemes({{20, 2}, {20, 2}});
  // The first phoneme sings with the first voice only, the second with the second only.
  const dwtest::TableRatio ratio({{1, 0}, {0, 1}});
  DurationDecider decider(states, ratio, 2, false, &phonemes);
  ASSERT_TRUE(decider.SetSpeedRatioInVoice({1, 2}));
  ASSERT_TRUE(decider.Open(label));
  Frames out;
  ASSERT_TRUE(decider.DecideDuration(0, 2, NOT_SPECIFIED, out));
  EXPECT_EQ(out, (Frames{6, 9}));
  // States 2 and 3 belong to the second phoneme, where the mix gives speed 2: 15 frames become
  // 7.5, then 8.
  ASSERT_TRUE(decider.DecideDuration(2, 2, NOT_SPECIFIED, out));
  EXPECT_EQ(out, (Frames{3, 5}));

  // The table has a row for the first phoneme only, so asking for the second finds no ratio and
  // throws instead of assuming a speed.
  const dwtest::TableRatio first_only({{1, 0}});
  DurationDecider unmixed(states, first_only, 2, false, &phonemes);
  ASSERT_TRUE(unmixed.SetSpeedRatioInVoice({1, 2}));
  ASSERT_TRUE(unmixed.Open(label));
  ExpectThrowWithText<SynthesizerException>([&] { unmixed.DecideDuration(2, 2, NOT_SPECIFIED, out); },
                                            "DurationDecider::SpeedRatio::GetRatio() Failed to get interpolation ratio.");
}

}  // namespace
}  // namespace dwsinger2
