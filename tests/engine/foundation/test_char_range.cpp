/*
 * Checks how a character's byte length is found from its first byte, with the fixed UTF-8 table
 * and with ranges added by hand. A byte that no range covers counts as one character of size 1.
 */
#include "engine/foundation/dw_char_range.h"

#include <gtest/gtest.h>

#include <string>

namespace dwsinger2 {
namespace {

TEST(Utf8CharRange, SizesCharactersByLeadByte) {
  struct Case {
    int lead;
    size_t size;
  };
  // Continuation bytes 0x80 to 0xBF and the bytes 0xFE and 0xFF give 1, not 0, so a walk over
  // broken text still moves on.
  const Case cases[] = {
      {0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xC3, 2}, {0xDF, 2},
      {0xE0, 3}, {0xE3, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6},
      {0xFD, 6}, {0xFE, 1}, {0xFF, 1},
  };
  const Utf8CharRange range;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    EXPECT_EQ(range.GetCharSize(static_cast<unsigned char>(c.lead)), c.size);
  }
}

TEST(Utf8CharRange, WalksLyricCharacterByCharacter) {
  const std::string lyric = "a\xE3\x81\x82\xC3\xA9\xF0\x9F\x8E\xB5";  // a, あ, é, 🎵
  const Utf8CharRange range;
  std::vector<size_t> sizes;
  // The step reads the size pushed in the body just before it, so pos goes 0, 1, 4, 6 and ends at
  // 10.
  for (size_t pos = 0; pos < lyric.size(); pos += sizes.back())
    sizes.push_back(range.GetCharSize(static_cast<unsigned char>(lyric[pos])));
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 3, 2, 4}));
}

TEST(MultibyteCharRange, OrdersBoundsAndRefusesOverlapAndSizeZero) {
  MultibyteCharRange range;
  // The bounds come in descending order and are both part of the range.
  EXPECT_TRUE(range.AddRange(2, 0xDF, 0xC0));
  EXPECT_EQ(range.GetCharSize(0xC0), 2u);
  EXPECT_EQ(range.GetCharSize(0xDF), 2u);
  EXPECT_EQ(range.GetCharSize(0xBF), 1u);
  EXPECT_EQ(range.GetCharSize(0xE0), 1u);

  EXPECT_FALSE(range.AddRange(3, 0xDF, 0xEF));  // touches 0xDF
  EXPECT_FALSE(range.AddRange(3, 0xB0, 0xC0));  // touches 0xC0
  EXPECT_FALSE(range.AddRange(3, 0xA0, 0xFF));  // encloses the range
  EXPECT_FALSE(range.AddRange(0, 0xE0, 0xEF));
  // A refused range must change nothing: 0xE0 lay inside refused ranges and still has size 1.
  EXPECT_EQ(range.GetCharSize(0xE0), 1u);
  EXPECT_EQ(range.GetCharSize(0xDF), 2u);

  EXPECT_TRUE(range.AddRange(3, 0xE0, 0xE0));
  EXPECT_EQ(range.GetCharSize(0xE0), 3u);

  range.Clear();
  EXPECT_EQ(range.GetCharSize(0xC3), 1u);
  // Clear also frees the bytes for new ranges; without it this one would overlap and be refused.
  EXPECT_TRUE(range.AddRange(5, 0x00, 0xFF));
  EXPECT_EQ(range.GetCharSize(0xC3), 5u);
}

}  // namespace
}  // namespace dwsinger2
