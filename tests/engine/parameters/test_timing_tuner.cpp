/*
 * Checks how TimingTuner moves one value of each frame of timing differences towards a gap chosen
 * by the phoneme's label. A read takes rows from the table node, asks the timing getter which
 * phoneme a position belongs to, matches that phoneme's context against the gap patterns and
 * rewrites the tuned dimension. The last constructor argument picks that dimension. The counting
 * getter lets the tests see whether a read needed the timing at all.
 */
#include "engine/parameters/dw_timing_tuner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DoubleTableNode;
using dwtest::ExpectThrowWithText;

// Singing contexts that carry only the current phoneme (field 3 of the singing format).
class SingingLabel : public ILabelWithTime {
 public:
  explicit SingingLabel(const std::vector<std::string>& phonemes) {
    for (const std::string& phoneme : phonemes) {
      AnalyzedContext& context = contexts_.emplace_back();
      context.Resize(118);
      context.Set(3, phoneme);
    }
  }
  std::size_t GetNumPhonemes() const override { return contexts_.size(); }
  const AnalyzedContext& GetContext(std::size_t i) const override { return contexts_.at(i); }
  AnalysisLanguage GetLanguage(std::size_t) const override { return AnalysisLanguage::JAPANESE; }
  // A fixed -1 will do for both times, since positions reach their phonemes through the timing
  // getter.
  double GetBeginTime(std::size_t) const override { return -1; }
  double GetEndTime(std::size_t) const override { return -1; }

 private:
  std::vector<AnalyzedContext> contexts_;
};

// Positions 0 and 1 are phoneme 0, 2 and 3 phoneme 1; counts the questions.
class CountingTimingGetter : public dwtest::FakeTimingGetter {
 public:
  CountingTimingGetter() : FakeTimingGetter({{2}, {2}}) {}
  const TimingInfo& GetTimingInfo(std::size_t position) override {
    ++calls;
    return FakeTimingGetter::GetTimingInfo(position);
  }
  int calls = 0;
};

// Differences of 4 frames for every position, beside a value that is never tuned.
DoubleTableNode Differences() { return DoubleTableNode({{4, 9}, {4, 9}, {4, 9}, {4, 9}}); }

TEST(TimingTunerTest, PullsDifferencesTowardsTheMatchingGap) {
  struct Case {
    const char* name;
    std::vector<std::string> gaps;
    std::string phoneme;
    double reproducibility;
    double tune;
    double expected;
  };
  const std::vector<std::string> one_gap = {"*-a+*:1"};
  // The expected values follow gap + (difference - gap) * reproducibility * (1 - tune), with a
  // difference of 4. For "both" that is 1 + 3 * 0.5 * 0.5 = 1.75, and for tune -1 it is 1 + 3 * 2
  // = 7. Without a match the gap is 0, so tune 1 gives 0. In the last case "?" already matches
  // "a", so the gap 2 is taken before the more exact pattern is reached.
  const Case cases[] = {
      {"tune 1 lands on the gap", one_gap, "a", 1, 1, 1},
      {"tune -1 doubles the distance", one_gap, "a", 1, -1, 7},
      {"tune 0.5 halves it", one_gap, "a", 1, 0.5, 2.5},
      {"reproducibility 0.5 halves it", one_gap, "a", 0.5, 0, 2.5},
      {"both", one_gap, "a", 0.5, 0.5, 1.75},
      {"no match: gap 0", one_gap, "i", 1, 1, 0},
      {"the first match wins", {"*-i+*:3", "*-?+*:2", "*-a+*:1"}, "a", 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both phonemes are the same, so all four positions share one expected value.
    const SingingLabel label({c.phoneme, c.phoneme});
    DoubleTableNode differences = Differences();
    CountingTimingGetter getter;
    TimingTuner tuner(differences, getter, 0);
    ASSERT_TRUE(tuner.SetBasicGaps(c.gaps));
    ASSERT_TRUE(tuner.SetReproducibility(c.reproducibility));
    ASSERT_TRUE(tuner.SetTune(c.tune));
    ASSERT_TRUE(tuner.Open(label));
    GeneratedParameters<double> out(4, 2);
    ASSERT_EQ(tuner.Read(4, out), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(out.FrameParameterVector(k)[0], c.expected);
      EXPECT_EQ(out.FrameParameterVector(k)[1], 9.0);
    }
  }
}

// With tune 0 and reproducibility 1, the defaults, the formula gives back the difference itself,
// so the tuner can skip the phoneme lookup even though a gap is set.
TEST(TimingTunerTest, UntunedReadsPassThroughWithoutTiming) {
  const SingingLabel label({"a", "a"});
  DoubleTableNode differences = Differences();
  CountingTimingGetter getter;
  TimingTuner tuner(differences, getter, 1);
  ASSERT_TRUE(tuner.SetBasicGaps({"*-a+*:1"}));
  ASSERT_TRUE(tuner.Open(label));
  EXPECT_EQ(tuner.Seek(1, std::ios_base::beg), 1u);
  GeneratedParameters<double> out(4, 2);
  // Four frames are asked for from position 1, but three rows are left. Row 2 of the output is
  // therefore position 3, and the tuner ends at position 4.
  ASSERT_EQ(tuner.Read(4, out), 3u);
  EXPECT_EQ(out.FrameParameterVector(2)[1], 9.0);
  EXPECT_EQ(getter.calls, 0);
  EXPECT_EQ(tuner.GetPosition(), 4u);

  // Tuned, the positions after a seek map to their own phonemes.
  ASSERT_TRUE(tuner.SetTune(1));
  // Tuning was switched on while the tuner was open and takes effect from the next read. The
  // single frame read here costs one timing question, and its 9 becomes 1 + (9 - 1) * 0 = 1.
  tuner.Seek(2, std::ios_base::beg);
  ASSERT_EQ(tuner.Read(1, out), 1u);
  EXPECT_EQ(out.FrameParameterVector(0)[1], 1.0);
  EXPECT_EQ(getter.calls, 1);
}

TEST(TimingTunerTest, SettersRefuseBadInput) {
  DoubleTableNode differences = Differences();
  CountingTimingGetter getter;
  TimingTuner tuner(differences, getter, 0);
  struct GapCase {
    const char* name;
    std::vector<std::string> entries;
    bool accepted;
    std::vector<double> gaps;
  };
  // The cases share one tuner, so they also show that a call replaces the earlier list: "three
  // tokens" leaves it empty after the 1.5 of the case before. On a refused entry the ones before
  // it stay and the ones after it are not taken, which leaves {1} in the first case.
  const GapCase gap_cases[] = {
      {"stops at an entry without a colon", {"*-a+*:1", "*-i+*", "*-u+*:3"}, false, {1}},
      {"a doubled colon is one separator", {"*-a+*::1.5"}, true, {1.5}},
      {"three tokens", {"*-a+*:1:2"}, false, {}},
      {"an empty pattern", {"::5"}, false, {}},
      {"a gap that is no number is 0", {"*-a+*:x"}, true, {0}},
      {"nothing", {}, true, {}},
  };
  for (const GapCase& c : gap_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tuner.SetBasicGaps(c.entries), c.accepted);
    std::vector<double> gaps;
    for (const TimingTuner::BasicGap& gap : tuner.GetBasicGaps()) gaps.push_back(gap.gap);
    EXPECT_EQ(gaps, c.gaps);
  }

  ASSERT_TRUE(tuner.SetTune(0.25));
  ASSERT_TRUE(tuner.SetReproducibility(0.75));
  // A refused value leaves the setting as it was, so 0.25 and 0.75 survive these four calls. Tune
  // accepts -1 and reproducibility accepts 0, the lower ends of their ranges.
  EXPECT_FALSE(tuner.SetTune(1.5));
  EXPECT_FALSE(tuner.SetTune(-1.01));
  EXPECT_FALSE(tuner.SetReproducibility(-0.1));
  EXPECT_FALSE(tuner.SetReproducibility(1.1));
  EXPECT_EQ(tuner.GetTune(), 0.25);
  EXPECT_EQ(tuner.GetReproducibility(), 0.75);
  EXPECT_TRUE(tuner.SetTune(-1));
  EXPECT_TRUE(tuner.SetReproducibility(0));
  tuner.SetBasicGaps({"*-a+*:1"});
  // Clearing returns to the neutral settings, under which reads pass values through, and drops the
  // gaps.
  tuner.Clear();
  EXPECT_EQ(tuner.GetTune(), 0.0);
  EXPECT_EQ(tuner.GetReproducibility(), 1.0);
  EXPECT_TRUE(tuner.GetBasicGaps().empty());
}

TEST(TimingTunerTest, ReadRefusesMisuse) {
  const SingingLabel label({"a", "a"});
  DoubleTableNode differences = Differences();
  CountingTimingGetter getter;
  TimingTuner tuner(differences, getter, 1);
  GeneratedParameters<double> out(1, 2);
  // The output is wide enough here, so the missing Open() is what is refused.
  ExpectThrowWithText<SynthesizerException>([&] { tuner.Read(1, out); }, "TimingTuner::Read() Not opened.");
  ASSERT_TRUE(tuner.Open(label));
  // Dimension 1 is the tuned one, and a frame of one value has no such dimension.
  GeneratedParameters<double> narrow(1, 1);
  ExpectThrowWithText<SynthesizerException>([&] { tuner.Read(1, narrow); },
                                            "TimingTuner::Read() Dimension of parameters is wrong.");
  // A pattern that does not fit the singing format is taken, and fails once it is needed.
  ASSERT_TRUE(tuner.SetBasicGaps({"*-a:1"}));
  // Under the default settings the read would not look at the pattern, so the failure needs a tune
  // other than 0.
  ASSERT_TRUE(tuner.SetTune(1));
  ExpectThrowWithText<SynthesizerException>([&] { tuner.Read(1, out); },
                                            "TimingTuner::Read() Failed to get label pattern.");
  tuner.Close();
  EXPECT_EQ(differences.Closes(), 1u);
  differences.RefuseOpen();
  EXPECT_FALSE(tuner.Open(label));
}

}  // namespace
}  // namespace dwsinger2
