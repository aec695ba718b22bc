/*
 * Checks the table that maps a written syllable to its phonemes. A line holds the key first and
 * its phonemes after it, and loading stops at the first bad line. Find takes the longest key that
 * the text begins with, while Match wants the text as a whole to be a key. Both return a Result
 * that must be asked for validity before its phoneme list is used. Lengths are counted in bytes of
 * UTF-8, where a kana takes three.
 */
#include "engine/lyrics/dw_phoneme_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Names = std::vector<std::string>;

bool Load(PhonemeTable& table, const std::string& text) {
  ConverterFromStringToInputStream stream(text);
  return table.LoadFromStream(stream);
}

// The phonemes of the key, or {"<none>"} when the key does not match exactly.
Names PhonemesOf(const PhonemeTable& table, const std::string& key) {
  // Validity is asked first, as a failed lookup has no phoneme list to dereference.
  const PhonemeTable::Result result = table.Match(key);
  return result.IsValid() ? *result.GetPhonemeList() : Names{"<none>"};
}

// Runs of blanks and tabs count as one separator and trailing blanks are dropped, so "ka  k \t a
// " reads as ka with k and a. A leading blank makes an empty key, which moves "か" among the
// phonemes. Empty lines are skipped, but a line of blanks alone counts as a single field and is
// bad. After a bad line or a repeated key, the entries before it stay and the lines after it are
// not read.
TEST(PhonemeTable, LoadsLinesAndStopsAtTheFirstBadOne) {
  struct Case {
    const char* name;
    std::string text;
    bool loaded;
    std::vector<std::pair<std::string, Names>> entries;
  };
  const Case cases[] = {
      {"empty line between entries", "あ a\n\nい i\n", true, {{"あ", {"a"}}, {"い", {"i"}}}},
      {"CR LF, CR and LF endings", "あ a\r\nい i\rう u\nえ e", true,
       {{"あ", {"a"}}, {"い", {"i"}}, {"う", {"u"}}, {"え", {"e"}}}},
      {"runs of blanks", "ka  k \t a  \n", true, {{"ka", {"k", "a"}}}},
      {"single field stops, earlier entries stay", "あ a\nう\nい i\n", false,
       {{"あ", {"a"}}, {"う", {"<none>"}}, {"い", {"<none>"}}}},
      {"blank-only line is one empty field", "あ a\n \t \nい i\n", false, {{"あ", {"a"}}, {"い", {"<none>"}}}},
      {"leading blank gives the empty key", " か k a\n", true, {{"", {"か", "k", "a"}}, {"か", {"<none>"}}}},
      {"repeated key keeps the first", "か k a\nか g a\nき k i\n", false, {{"か", {"k", "a"}}, {"き", {"<none>"}}}},
      {"empty stream", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhonemeTable table;
    EXPECT_EQ(Load(table, c.text), c.loaded);
    for (const auto& [key, phonemes] : c.entries) {
      EXPECT_EQ(PhonemesOf(table, key), phonemes) << key;
    }
  }
}

// Each load starts from an empty table, so entries of two texts do not add up.
TEST(PhonemeTable, LoadingDropsEarlierEntries) {
  PhonemeTable table;
  ASSERT_TRUE(Load(table, "か k a\n"));
  ASSERT_TRUE(Load(table, "き k i\n"));
  EXPECT_FALSE(table.Match("か").IsValid());
  EXPECT_TRUE(table.Match("き").IsValid());
  table.Clear();
  EXPECT_FALSE(table.Find("き").IsValid());
}

// For "しゃし" both し (3 bytes) and しゃ (6 bytes) are keys at the start, and the longer wins. The
// bytes E3 81 begin し but are no key. A lookup that finds nothing gives an empty syllable, length
// 0 and a null phoneme list.
TEST(PhonemeTable, FindTakesTheLongestPrefixInBytes) {
  PhonemeTable table;
  ASSERT_TRUE(Load(table, "し sh i\nしゃ sh a\n"));
  struct Case {
    const char* name;
    std::string text;
    std::string syllable;
    size_t length;
  };
  const Case cases[] = {
      {"pair wins over its first kana", "しゃし", "しゃ", 6},
      {"single kana", "しし", "し", 3},
      {"whole text is a key", "しゃ", "しゃ", 6},
      {"prefix ending inside a character", "\xE3\x81", "", 0},
      {"first character in no key", "かし", "", 0},
      {"empty text", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PhonemeTable::Result result = table.Find(c.text);
    EXPECT_EQ(result.IsValid(), c.length != 0);
    EXPECT_EQ(result.GetSyllable(), c.syllable);
    EXPECT_EQ(result.GetMatchedLength(), c.length);
    EXPECT_EQ(result.GetPhonemeList() != nullptr, c.length != 0);
  }
  EXPECT_EQ(*table.Find("しゃし").GetPhonemeList(), (Names{"sh", "a"}));
}

TEST(PhonemeTable, FindOnALongTextMatchesOnlyAtItsStart) {
  PhonemeTable table;
  ASSERT_TRUE(Load(table, "し sh i\nしゃ sh a\n"));
  std::string lyric = "しゃ";
  for (int i = 0; i < 10000; ++i) lyric += "か";
  EXPECT_EQ(table.Find(lyric).GetSyllable(), "しゃ");
  // The key now begins at the fourth byte, and Find does not search beyond the start of the text.
  EXPECT_FALSE(table.Find("か" + lyric).IsValid());
}

// "しゃし" begins with two keys but is none itself. The empty text is no key either, as this table
// has no line with a leading blank.
TEST(PhonemeTable, MatchNeedsTheWholeText) {
  PhonemeTable table;
  ASSERT_TRUE(Load(table, "し sh i\nしゃ sh a\n"));
  EXPECT_FALSE(table.Match("しゃし").IsValid());
  EXPECT_EQ(table.Match("しゃ").GetSyllable(), "しゃ");
  EXPECT_FALSE(table.Match("").IsValid());
}

TEST(PhonemeTable, ReadsAFileAndRefusesAMissingOne) {
  dwtest::TempDir dir;
  PhonemeTable table;
  EXPECT_TRUE(table.Read(dir.Write("table", "か k a\r\nき k i\r\n")));
  // The file uses CR LF endings, and the last phoneme must come out as "i" without the CR.
  EXPECT_EQ(PhonemesOf(table, "き"), (Names{"k", "i"}));
  EXPECT_FALSE(table.Read(dir.File("absent")));
}

}  // namespace
}  // namespace dwsinger2
