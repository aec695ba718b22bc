/*
 * Checks two helpers: the tempo table that turns clock positions into start times, and the removal
 * of special symbols from text. Tempo lists are built as value trees from pairs of clock and
 * tempo, then compared with three parallel vectors in which one index stands for one mark. The
 * symbol tests check both the cleaned text and the list of removed symbols.
 */
#include <gtest/gtest.h>

#include "app/document/singer_tags.h"
#include "app/services/common_utilities.h"

namespace {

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
  // 480 clocks take 0.25 s at 120, so a beat is 960 clocks. The next 960 clocks at 120 add 0.5 s,
  // giving 0.75, and 960 at 60 add 1 s, giving 1.75.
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
  info.Initialize(TempoList({{0, 90.0}}));
  EXPECT_EQ(info.clocks_, (std::vector<int>{0}));
  EXPECT_EQ(info.start_seconds_, (std::vector<double>{0.0}));

  info.Initialize(juce::ValueTree());
  EXPECT_TRUE(info.tempos_.empty());
  // Filled again so that the empty list has something to clear; otherwise the vectors would
  // already be empty from the step before.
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
  // Removed symbols follow the order of the tables, not of the text, and repeats are listed once:
  // "a％b%c%" gives "％%".
  const Case cases[] = {
      {"full and half width percent", "a％b%c%", "abc", "％%"},
      {"empty", "", "", ""},
      {"nothing to remove", "la[l,a]", "la[l,a]", ""},
      {"every table in order", "^×la※＾@$#＠", "la", "＠×※＾@$#^"},
      {"dollar listed once", "$$a＄", "a", "＄$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset so that the function must replace it even when there is nothing to remove.
    juce::String removed = "left over";
    EXPECT_EQ(CommonUtilities::RemoveSpecialCharactors(juce::String::fromUTF8(c.text), removed),
              juce::String::fromUTF8(c.cleaned));
    EXPECT_EQ(removed, juce::String::fromUTF8(c.removed));
  }
}

TEST(RemoveSpecialCharactors, TablesPairEachFullWidthSymbolWithItsPlainForm) {
  // "$" is the plain form of two symbols, so it stands twice in the half-width table; the test
  // above expects it once in the removed list.
  const char* const pairs[][2] = {{"＠", "@"}, {"＄", "$"}, {"％", "%"}, {"×", "#"}, {"※", "$"}, {"＾", "^"}};
  ASSERT_EQ(CommonUtilities::FULL_WIDTH_SPECIAL_CHARS.size(), 6);
  ASSERT_EQ(CommonUtilities::HALF_WIDTH_SPECIAL_CHARS.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(CommonUtilities::FULL_WIDTH_SPECIAL_CHARS[i], juce::String::fromUTF8(pairs[i][0]));
    EXPECT_EQ(CommonUtilities::HALF_WIDTH_SPECIAL_CHARS[i], juce::String(pairs[i][1]));
  }
}
