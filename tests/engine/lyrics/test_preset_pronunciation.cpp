/*
 * Checks how a pronunciation in square brackets is cut out of a lyric and split into syllables at
 * '|' and phoneme names at ','. AnalyzePronunciation rewrites the lyric in place, fills the
 * syllables and answers false when a bracket stays open; RemovePronunciation makes the same cut
 * without handing the syllables back. An optional character table tells which bytes are whole
 * characters and may count as brackets.
 */
#include "engine/lyrics/dw_preset_pronunciation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"

namespace dwsinger2 {
namespace {

using Syllables = std::vector<std::vector<std::string>>;

TEST(PresetPronunciation, ExtractsBracketedSyllables) {
  struct Case {
    const char* name;
    std::string lyric;
    bool ok;
    std::string rest;
    Syllables syllables;
  };
  const Case cases[] = {
      {"trimmed names and lyric", " ka [ k , a | N ] ", true, "ka", {{"k", "a"}, {"N"}}},
      {"no blanks", "ka[k,a|N]", true, "ka", {{"k", "a"}, {"N"}}},
      {"empty syllable dropped", "[a||b]", true, "", {{"a"}, {"b"}}},
      {"blank names only", "[ , ]", true, "", {}},
      {"empty brackets", "[]x", true, "x", {}},
      {"several brackets joined", "[a][b]c", true, "c", {{"a"}, {"b"}}},
      {"inner blanks of the lyric stay", "a [b] c", true, "a  c", {{"b"}}},
      {"bracket at the end", "ab[c]", true, "ab", {{"c"}}},
      {"unclosed bracket", "a[b", false, "a[b", {}},
      {"unclosed after a closed one", "x[a]y[b", false, "xy[b", {{"a"}}},
      {"closing bracket alone", "a]b", true, "a]b", {}},
      {"no bracket", " ka ", true, "ka", {}},
      {"empty lyric", "", true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lyric = c.lyric;
    // Holds an old entry so that cases expecting no syllables also prove the output is replaced,
    // even when the answer is false.
    Syllables syllables = {{"stale"}};
    EXPECT_EQ(AnalyzePronunciation(lyric, syllables, nullptr), c.ok);
    EXPECT_EQ(lyric, c.rest);
    EXPECT_EQ(syllables, c.syllables);
  }
}

TEST(PresetPronunciation, SkipsContinuationBytesThatLookLikeBrackets) {
  MultibyteCharRange range;
  range.AddRange(2, 0x81, 0x9F);
  // 0x81 opens a two-byte character and takes the first '[' as its second byte, so only [a] is a
  // bracket pair and "k]" stays in the lyric.
  std::string lyric = "\x81[k][a]";
  Syllables syllables;
  EXPECT_TRUE(AnalyzePronunciation(lyric, syllables, &range));
  EXPECT_EQ(lyric, "\x81[k]");
  EXPECT_EQ(syllables, (Syllables{{"a"}}));

  std::string closing = "[a\x81]";
  EXPECT_FALSE(AnalyzePronunciation(closing, syllables, &range));
  EXPECT_EQ(closing, "[a\x81]");
}

TEST(PresetPronunciation, TruncatedCharacterEndsTheSearch) {
  const Utf8CharRange utf8;
  // 0xE3 announces three bytes but is the last one; the pair closed before it is still cut out.
  std::string lyric = "ka[k,a]\xE3";
  Syllables syllables;
  EXPECT_TRUE(AnalyzePronunciation(lyric, syllables, &utf8));
  EXPECT_EQ(lyric, "ka\xE3");
  EXPECT_EQ(syllables, (Syllables{{"k", "a"}}));

  std::string unclosed = "[k\xF0";
  EXPECT_FALSE(AnalyzePronunciation(unclosed, syllables, &utf8));
}

TEST(PresetPronunciation, RemoveDropsThePronunciationAndAnswersTheSame) {
  std::string lyric = " ka[k,a] ";
  EXPECT_TRUE(RemovePronunciation(lyric, nullptr));
  EXPECT_EQ(lyric, "ka");
  std::string unclosed = "a[b";
  EXPECT_FALSE(RemovePronunciation(unclosed, nullptr));
  EXPECT_EQ(unclosed, "a[b");
}

}  // namespace
}  // namespace dwsinger2
