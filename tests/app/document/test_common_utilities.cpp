/*
 * Covers the shared helpers for tempo lists, symbol clean-up, file names and version texts. Tempo
 * lists are built as value trees and fed both to TempoInfo, which caches a start time for each
 * mark, and to the two conversions, which take the tree directly. Most cases sit at the edges:
 * empty or invalid trees, values outside int, and odd text.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/document/common_utilities.h"

namespace {

// Marks are appended in the order given, without sorting, so callers pass clocks in the order they
// want the code to meet them.
juce::ValueTree TempoList(std::initializer_list<std::pair<int, double>> marks) {
  juce::ValueTree list(TAG_TEMPO);
  for (const auto& [clock, tempo] : marks) {
    juce::ValueTree mark(TAG_SOUND);
    mark.setProperty(ATTRIBUTE_CLOCK, clock, nullptr);
    mark.setProperty(ATTRIBUTE_TEMPO, tempo, nullptr);
    list.appendChild(mark, nullptr);
  }
  return list;
}

}  // namespace

TEST(TempoInfo, StartTimesCountTheSpanBeforeTheFirstMarkAt120) {
  CommonUtilities::TempoInfo info;
  // A quarter is 960 clocks. The 480 clocks ahead of the first mark last 0.25 s at 120, the next
  // 960 add 0.5 s at 120, and the 960 after clock 1440 add 1 s at 60, which gives 1.75.
  info.Initialize(TempoList({{480, 120.0}, {1440, 60.0}, {2400, 0.0}, {3360, 90.0}}));
  EXPECT_EQ(info.clocks_, (std::vector<int>{480, 1440, 2400, 3360}));
  EXPECT_EQ(info.tempos_, (std::vector<double>{120.0, 60.0, 0.0, 90.0}));
  ASSERT_EQ(info.start_seconds_.size(), 4u);
  EXPECT_DOUBLE_EQ(info.start_seconds_[0], 0.25);
  EXPECT_DOUBLE_EQ(info.start_seconds_[1], 0.75);
  EXPECT_DOUBLE_EQ(info.start_seconds_[2], 1.75);
  EXPECT_DOUBLE_EQ(info.start_seconds_[3], 1.75);  // a tempo of 0 adds no time
}

TEST(TempoInfo, RebuildsFromScratchAndEmptiesForNoMarks) {
  CommonUtilities::TempoInfo info;
  info.Initialize(TempoList({{0, 120.0}, {960, 60.0}}));
  // The second call must drop the two marks of the first; appending would leave three.
  info.Initialize(TempoList({{0, 90.0}}));
  EXPECT_EQ(info.clocks_, (std::vector<int>{0}));
  EXPECT_EQ(info.start_seconds_, (std::vector<double>{0.0}));

  info.Initialize(juce::ValueTree());
  EXPECT_TRUE(info.tempos_.empty());
  info.Initialize(TempoList({{0, 90.0}}));
  info.Initialize(TempoList({}));
  EXPECT_TRUE(info.tempos_.empty());
  EXPECT_TRUE(info.clocks_.empty());
  EXPECT_TRUE(info.start_seconds_.empty());

  info.Initialize(TempoList({{0, 90.0}}));
  info.Clear();
  EXPECT_TRUE(info.tempos_.empty() && info.clocks_.empty() && info.start_seconds_.empty());
}

TEST(RemoveSpecialCharactors, RemovesEverySymbolAndListsEachOnceFullWidthFirst) {
  struct Case {
    const char* name;
    const char* text;
    const char* cleaned;
    const char* removed;
  };
  // The removed symbols follow the order of the tables, not of the text: full width ones first,
  // then half width, each listed once however often it occurs.
  const Case cases[] = {
      {"full and half width percent", "a％b%c%", "abc", "％%"},
      {"empty", "", "", ""},
      {"nothing to remove", "la[l,a]", "la[l,a]", ""},
      {"every table in order", "^×la※＾@$#＠", "la", "＠×※＾@$#^"},
      {"dollar listed once", "$$a＄", "a", "＄$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts filled so that a case with nothing to remove shows the output being emptied, not just
    // left alone.
    juce::String removed = "left over";
    EXPECT_EQ(CommonUtilities::RemoveSpecialCharactors(juce::String::fromUTF8(c.text), removed),
              juce::String::fromUTF8(c.cleaned));
    EXPECT_EQ(removed, juce::String::fromUTF8(c.removed));
  }
}

TEST(RemoveSpecialCharactors, TablesPairEachFullWidthSymbolWithItsPlainForm) {
  // Two full width symbols share the plain form $, so the half width table holds it twice; a
  // removed $ must still be listed once.
  const char* const pairs[][2] = {{"＠", "@"}, {"＄", "$"}, {"％", "%"}, {"×", "#"}, {"※", "$"}, {"＾", "^"}};
  ASSERT_EQ(CommonUtilities::FULL_WIDTH_SPECIAL_CHARS.size(), 6);
  ASSERT_EQ(CommonUtilities::HALF_WIDTH_SPECIAL_CHARS.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(CommonUtilities::FULL_WIDTH_SPECIAL_CHARS[i], juce::String::fromUTF8(pairs[i][0]));
    EXPECT_EQ(CommonUtilities::HALF_WIDTH_SPECIAL_CHARS[i], juce::String(pairs[i][1]));
  }
}

TEST(TempoConversions, WalkTheMarksAndTakeBackTheOvershoot) {
  const juce::ValueTree one = TempoList({{0, 120.0}});
  // At 120 a second is 1920 ticks, at 60 it is 960. Tick 2880 is therefore 1 s up to the second
  // mark plus 960 ticks at 60, 2 s in total, and 1.5 s is 1920 + 480 = 2400 ticks.
  const juce::ValueTree two = TempoList({{0, 120.0}, {1920, 60.0}});
  EXPECT_EQ(CommonUtilities::SecondsToTicks(1.0, one), 1920);
  EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSeconds(1920, one), 1.0);
  EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSeconds(960, one), 0.5);
  EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSeconds(2880, two), 2.0);
  EXPECT_EQ(CommonUtilities::SecondsToTicks(1.5, two), 2400);
  // This time ends before the second mark, so the step to that mark goes too far and the surplus
  // has to come off again.
  EXPECT_EQ(CommonUtilities::SecondsToTicks(0.5, two), 960);
  EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSeconds(960, two), 0.5);
  EXPECT_EQ(CommonUtilities::SecondsToTicks(1.0 / 3.0, one), 640);
}

TEST(TempoConversions, GiveZeroForNothingToConvert) {
  const juce::ValueTree two = TempoList({{0, 120.0}, {1920, 60.0}});
  // Two marks on clock 0 make the whole conversion give 0, even for a time that lies beyond them.
  const juce::ValueTree sameClock = TempoList({{0, 120.0}, {0, 60.0}, {1920, 90.0}});
  struct Case {
    const char* name;
    double seconds;
    int ticks;
    juce::ValueTree tree;
  };
  const Case cases[] = {
      {"zero", 0.0, 0, two},
      {"negative", -1.0, -960, two},
      {"not a number", std::nan(""), 0, two},
      {"no marks", 1.0, 1920, TempoList({})},
      {"invalid tree", 1.0, 1920, juce::ValueTree()},
      {"two marks on one clock", 1.0, 1920, sameClock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommonUtilities::SecondsToTicks(c.seconds, c.tree), 0);
    EXPECT_EQ(CommonUtilities::TicksToSeconds(c.ticks, c.tree), 0.0);
  }
}

TEST(TempoConversions, HoldHugeTimesAtTheEndOfInt) {
  const juce::ValueTree one = TempoList({{0, 120.0}});
  // The tick count is far beyond int, so it is held at INT_MAX; converting such a double straight
  // to int is undefined in C++.
  EXPECT_EQ(CommonUtilities::SecondsToTicks(1e300, one), std::numeric_limits<int>::max());
  // Infinity times a tempo of 0 is not a number, and that must end as 0 and not as the upper
  // limit.
  EXPECT_EQ(CommonUtilities::SecondsToTicks(std::numeric_limits<double>::infinity(), TempoList({{0, 0.0}})), 0);
  EXPECT_DOUBLE_EQ(CommonUtilities::TicksToSeconds(std::numeric_limits<int>::max(), one),
                   std::numeric_limits<int>::max() / 1920.0);
}

TEST(GetFilenameWithoutExtension, DropsTheLastExtensionOfTheWholeText) {
  // The text is not treated as a path: in "a.b/c" the last dot stands before the slash, so "b/c"
  // is dropped as well.
  const char* const cases[][2] = {
      {"take.mix.wav", "take.mix"}, {"name", "name"}, {".wav", ""}, {"a.b/c", "a"}, {"", ""}, {"voice.", "voice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(CommonUtilities::GetFilenameWithoutExtension(c[0]), c[1]);
  }
}

TEST(CompareVersionNumber, ComparesPartsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.12.2.1", "1.12.10", -1},
      {"1.12.10", "1.12.2.1", 1},
      {"1.12.2.1", "1.12.2", 0},
      {"", "1.0", 1},
      {"1.0", "", -1},
      {"", "", 1},
      {"1.a", "1.0", 0},
      {" 2", "1", 1},
      {"1..2", "1.0.1", 1},
      {"-1", "0", -1},
      {"1.4294967296", "1.2", 1},
      {"1.99999999999999999999", "1.2147483647", 0},
      {"1.-99999999999999999999", "1.-2147483648", 0},
      {"2.0b", "2.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CommonUtilities::CompareVersionNumber(c.a, c.b), c.expected);
  }
}
