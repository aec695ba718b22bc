/*
 * Checks how TimingOverwriter merges two lists of state boundaries, one from an inner decider and
 * one forced by the caller. The tests open it on a small fake label, set the forced list and
 * compare what DecideTiming() puts out. The fixed decider is scripted through its public members,
 * so a test changes those between calls to choose the next answer. Open() empties the forced list,
 * which is why the merging tests set it after opening.
 */
#include "engine/parameters/dw_timing_overwriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fixed_timing_decider.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;
using dwtest::FixedTimingDecider;
using Frames = std::vector<unsigned long>;

constexpr unsigned long NS = IDurationDecider::NOT_SPECIFIED;

TEST(TimingOverwriterTest, ForcedBoundariesWinOverTheInnerDecider) {
  struct Case {
    const char* name;
    Frames inner;
    Frames forced;
    std::size_t first, count;
    Frames expected;
  };
  // The inner list lines up with the start of the window, while the forced list is indexed from 0
  // whatever the window. With first 2 and count 2, {1, 2, 3, 4} gives {3, 4}; with first 5 nothing
  // is forced and the inner {NS, 8} stays.
  const Case cases[] = {
      {"forced over inner", {NS, 25, NS}, {NS, 30}, 0, 3, {NS, 30, NS}},
      {"inner kept where nothing is forced", {NS, 25, 40}, {7, NS, NS, 99}, 0, 3, {7, 25, 40}},
      {"short inner list padded", {NS}, {}, 0, 3, {NS, NS, NS}},
      {"a window into the forced list", {NS, NS}, {1, 2, 3, 4}, 2, 2, {3, 4}},
      {"a window past the forced list", {NS, 8}, {1, 2}, 5, 2, {NS, 8}},
      {"nothing asked", {}, {1, 2}, 0, 0, {}},
  };
  const FakeLabel label = FakeLabel::FromPhonemes({"a"}, {10});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedTimingDecider inner;
    inner.boundaries = c.inner;
    TimingOverwriter overwriter(&inner);
    ASSERT_TRUE(overwriter.Open(label));
    overwriter.SetSubstitutionParameters(c.forced);
    // Five stale values, more than any case asks for, show that the call sets both the size and
    // the contents of the list.
    Frames out{5, 5, 5, 5, 5};
    ASSERT_TRUE(overwriter.DecideTiming(c.first, c.count, out));
    EXPECT_EQ(out, c.expected);
  }

  // Without an inner decider only the forced boundaries are set.
  TimingOverwriter alone(nullptr);
  ASSERT_TRUE(alone.Open(label));
  alone.SetSubstitutionParameters({NS, 30});
  Frames out;
  ASSERT_TRUE(alone.DecideTiming(0, 3, out));
  EXPECT_EQ(out, (Frames{NS, 30, NS}));
}

TEST(TimingOverwriterTest, RefusesAnInnerDeciderThatFailsOrGivesTooMuch) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a"}, {10});
  FixedTimingDecider inner;
  TimingOverwriter overwriter(&inner);
  ASSERT_TRUE(overwriter.Open(label));
  Frames out;
  inner.boundaries = {1, 2, 3};
  dwtest::ExpectThrowWithText<std::logic_error>(
      [&] { overwriter.DecideTiming(0, 2, out); },
      "TimingOverwriter::DecideTiming() Size of state elapsed timing list is too large.");
  // The three boundaries fit a request for three, so the refusal itself is what makes the next
  // call answer false.
  inner.answer = false;
  EXPECT_FALSE(overwriter.DecideTiming(0, 3, out));
  inner.open_answer = false;
  EXPECT_FALSE(overwriter.Open(label));
}

TEST(TimingOverwriterTest, ForcedListComparesAndEmptiesOnOpenAndClose) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a"}, {10});
  FixedTimingDecider inner;
  TimingOverwriter overwriter(&inner);
  EXPECT_FALSE(overwriter.IsParameterUpdated({}));
  overwriter.SetSubstitutionParameters({6});
  EXPECT_TRUE(overwriter.IsParameterUpdated({5}));
  // A trailing NS counts as a difference, although it forces nothing.
  EXPECT_TRUE(overwriter.IsParameterUpdated({6, NS}));
  EXPECT_FALSE(overwriter.IsParameterUpdated({6}));
  ASSERT_TRUE(overwriter.Open(label));
  EXPECT_FALSE(overwriter.IsParameterUpdated({}));
  overwriter.SetSubstitutionParameters({6});
  overwriter.Close();
  EXPECT_FALSE(overwriter.IsParameterUpdated({}));
  EXPECT_EQ(inner.closes, 1);
}

}  // namespace
}  // namespace dwsinger2
