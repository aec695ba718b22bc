/*
 * Pins down the eight score flags that marker characters in a lyric switch on. AnalyzeScoreFlags
 * removes the markers from the lyric and returns their bits joined by OR, either with the built-in
 * markers or with a table of spellings whose row n stands for bit 0x80 >> n. RestoreScoreFlag goes
 * the other way, and the two must agree for all 256 values. Multibyte characters are stepped over
 * whole, so a marker byte inside one does not count.
 */
#include "engine/lyrics/dw_score_flags.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/foundation/dw_char_range.h"
#include "engine/lyrics/dw_lyric_char.h"

namespace dwsinger2 {
namespace {

using namespace std::string_literals;

// A double-byte table whose second bytes may be any byte, as in Shift_JIS.
MultibyteCharRange DoubleByteRange() {
  MultibyteCharRange range;
  range.AddRange(2, 0x81, 0x9F);
  return range;
}

TEST(ScoreFlags, StripsBuiltInMarkersAndOrsTheirBits) {
  struct Case {
    const char* name;
    std::string lyric;
    unsigned char flags;
    std::string rest;
  };
  // From the high bit down, the markers are a zero byte, '=', '_', '#', '$', '@', '^' and '%'.
  // "#$" therefore gives 0x10 | 0x08 = 0x18. Lyrics with a zero byte need the s suffix, since a
  // plain literal would end there.
  const Case cases[] = {
      {"one marker inside", "a#b", 0x10, "ab"},
      {"markers only", "#$", 0x18, ""},
      {"no marker", "ka", 0x00, "ka"},
      {"zero byte", "a\0b"s, 0x80, "ab"},
      {"all eight", "=_#$@^%\0"s, 0xFF, ""},
      {"repeated marker", "%a%", 0x01, "a"},
      {"empty", "", 0x00, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lyric = c.lyric;
    EXPECT_EQ(AnalyzeScoreFlags(lyric, nullptr), c.flags);
    EXPECT_EQ(lyric, c.rest);
  }
}

TEST(ScoreFlags, SkipsContinuationBytesThatLookLikeMarkers) {
  const MultibyteCharRange range = DoubleByteRange();
  // 0x81 takes the first '#' as its second byte, so only the last one is removed. Without a table,
  // below, both go.
  std::string lyric = "\x81#a#";
  EXPECT_EQ(AnalyzeScoreFlags(lyric, &range), 0x10);
  EXPECT_EQ(lyric, "\x81#a");

  std::string without_range = "\x81#a#";
  EXPECT_EQ(AnalyzeScoreFlags(without_range, nullptr), 0x10);
  // The literal is split because 'a' is a hexadecimal digit and would be read as part of the \x
  // escape.
  EXPECT_EQ(without_range, "\x81" "a");
}

TEST(ScoreFlags, TableFormHonoursOnlyItsSpellings) {
  const Utf8CharRange utf8;
  // Rows left empty match nothing. Row 3 gives 0x80 >> 3 = 0x10 and row 4 gives 0x08, together the
  // 0x18 expected below; '#' and '=' stay in the lyric, as the table does not list them.
  std::vector<std::vector<std::string>> table(5);
  table[3] = {"D", "\xE2\x86\x93"};  // disable: "D" or a down arrow
  table[4] = {"F"};                  // falsetto
  std::string lyric = "a#D\xE2\x86\x93" "F=";
  EXPECT_EQ(AnalyzeScoreFlags(lyric, &utf8, table), 0x18);
  EXPECT_EQ(lyric, "a#=");

  std::string empty;
  EXPECT_EQ(AnalyzeScoreFlags(empty, &utf8, table), 0);
}

TEST(ScoreFlags, TableSpellingMatchesWholeCharactersOnly) {
  const Utf8CharRange utf8;
  const std::vector<std::vector<std::string>> table = {{"\xE3\x81"}};
  std::string lyric = "\xE3\x81\x82";  // one three-byte character that begins with the spelling
  EXPECT_EQ(AnalyzeScoreFlags(lyric, &utf8, table), 0);
  EXPECT_EQ(lyric, "\xE3\x81\x82");
}

TEST(ScoreFlags, MatchesFirstRowInOrderAndIgnoresRowsBeyondEight) {
  std::vector<std::vector<std::string>> table(9);
  table[1] = {"x", "y"};
  table[2] = {"y"};
  table[8] = {"z"};
  // "y" stands in rows 1 and 2, and the lower row wins with 0x80 >> 1 = 0x40. "z" is in row 8, for
  // which a byte has no bit left.
  EXPECT_EQ(MatchScoreFlag("y", 1, table), 0x40);
  EXPECT_EQ(MatchScoreFlag("x", 1, table), 0x40);
  EXPECT_EQ(MatchScoreFlag("z", 1, table), 0);
  // The size argument limits the comparison: one byte of "xy" is "x" and matches, both bytes match
  // no spelling.
  EXPECT_EQ(MatchScoreFlag("xy", 1, table), 0x40);
  EXPECT_EQ(MatchScoreFlag("xy", 2, table), 0);
}

TEST(ScoreFlags, TruncatedCharacterAtTheEndIsNotReadPastTheLyric) {
  const Utf8CharRange utf8;
  const std::vector<std::vector<std::string>> table = {{"\xF0\x9F\x8E\xB5"}};
  // A heap-held lyric whose last character claims four bytes but has one.
  std::string lyric = std::string(40, 'a') + "\xF0";
  EXPECT_EQ(AnalyzeScoreFlags(lyric, &utf8, table), 0);
  EXPECT_EQ(lyric, std::string(40, 'a') + "\xF0");

  // The size is cut to what the lyric still holds: 0xE3 announces three bytes, but one is left.
  // With a null range a character is one byte.
  EXPECT_EQ(GetLyricCharSize("ab\xE3", 2, &utf8), 1u);
  EXPECT_EQ(GetLyricCharSize("\xE3\x81\x82", 0, &utf8), 3u);
  EXPECT_EQ(GetLyricCharSize("\xE3\x81\x82", 0, nullptr), 1u);
}

TEST(ScoreFlags, RestoringThenAnalysingGivesEveryFlagBack) {
  const Utf8CharRange utf8;
  for (unsigned value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto flags = static_cast<unsigned char>(value);
    // The order in which the markers are written does not matter for reading them back, as their
    // bits are ORed.
    std::string markers = RestoreScoreFlag(flags);
    EXPECT_EQ(AnalyzeScoreFlags(markers, &utf8), flags);
    EXPECT_TRUE(markers.empty());
  }
}

TEST(ScoreFlags, RestoresMarkersFromHighBitToLowBit) {
  EXPECT_EQ(RestoreScoreFlag(0x18), "#$");
  EXPECT_EQ(RestoreScoreFlag(0x81), "\0%"s);
  EXPECT_EQ(RestoreScoreFlag(0xFF), "\0=_#$@^%"s);
  EXPECT_EQ(RestoreScoreFlag(0), "");
}

TEST(ScoreFlags, FlagStrIsAlwaysTwoLowerCaseHexDigits) {
  EXPECT_EQ(GetScoreFlagStr(0x10), "10");
  EXPECT_EQ(GetScoreFlagStr(0x0a), "0a");
  EXPECT_EQ(GetScoreFlagStr(0), "00");
  EXPECT_EQ(GetScoreFlagStr(0xff), "ff");
  for (unsigned value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const std::string text = GetScoreFlagStr(static_cast<unsigned char>(value));
    ASSERT_EQ(text.size(), 2u);
    for (char digit : text) EXPECT_TRUE(std::isdigit(digit) || (digit >= 'a' && digit <= 'f'));
    // Parsing the text back as base 16 shows that the digits stand for the value and not just have
    // the right form.
    EXPECT_EQ(std::stoul(text, nullptr, 16), value);
  }
}

TEST(ScoreFlags, FlagSettersTouchOnlyTheirBit) {
  // Starting from all bits set shows that only 0x10 is cleared: 0xFF becomes 0xEF. The disable
  // flag is the bit itself, so enabled means that 0x10 is not set.
  unsigned char flags = 0xFF;
  UnsetDisableFlag(flags);
  EXPECT_EQ(flags, 0xEF);
  EXPECT_TRUE(IsEnableFlag(flags));
  SetDisableFlag(flags);
  EXPECT_EQ(flags, 0xFF);
  EXPECT_FALSE(IsEnableFlag(0x10));

  unsigned char other = 0;
  SetFalsettoFlag(other);
  EXPECT_EQ(other, 0x08);
  SetShortDurationFlag(other);
  // 0x08 from the step before must survive when 0x80 is added.
  EXPECT_EQ(other, 0x88);
}

}  // namespace
}  // namespace dwsinger2
