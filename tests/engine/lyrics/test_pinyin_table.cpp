/*
 * Checks the table that gives the pinyin for Chinese characters. A line holds the characters and
 * their pinyin with tone digits; further fields and whatever follows # are ignored. Find takes the
 * longest entry at the start of the text and Match needs the whole text to be one, with lengths in
 * UTF-8 bytes. Loading stops at the first malformed line and keeps the entries read by then.
 */
#include "engine/lyrics/dw_pinyin_table.h"

#include <gtest/gtest.h>

#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

bool Load(PinyinTable& table, const std::string& text) {
  ConverterFromStringToInputStream stream(text);
  return table.LoadFromStream(stream);
}

// "中国人" begins with the entry 中国, two characters of three bytes each, hence the length 6. The tab
// before ren2 separates fields as a blank does, and the comment line leaves no entry behind.
TEST(PinyinTable, ReadsGraphemeAndPinyinAndSkipsCommentsAndFurtherFields) {
  PinyinTable table;
  ASSERT_TRUE(Load(table, "中国 zhong1guo2 extra # a comment\r\n# only a comment\n\n人\tren2\n"));
  const PinyinTable::Result word = table.Find("中国人");
  ASSERT_TRUE(word.IsValid());
  EXPECT_EQ(word.GetGrapheme(), "中国");
  EXPECT_EQ(word.GetPinyin(), "zhong1guo2");
  EXPECT_EQ(word.GetLength(), 6u);
  EXPECT_EQ(table.Find("人们").GetPinyin(), "ren2");
  EXPECT_FALSE(table.Find("# only").IsValid());
}

// Leading blanks are skipped here and do not make an empty first field, so an indented entry keeps
// its characters as the key. A line of blanks alone is passed over.
TEST(PinyinTable, IndentedCommentsAndEntriesLoad) {
  PinyinTable table;
  ASSERT_TRUE(Load(table, "  # an indented comment\n\t \n  中 zhong1\n\t人 ren2 # ends with a comment\n"));
  EXPECT_EQ(table.Find("中").GetPinyin(), "zhong1");
  EXPECT_EQ(table.Find("人").GetPinyin(), "ren2");
}

// In the second case zhong4 does not replace zhong1, and the load still returns false. The line
// for 人 follows the bad one in both cases and is not read.
TEST(PinyinTable, MalformedLinesFailAndKeepWhatCameBefore) {
  struct Case {
    const char* name;
    std::string text;
    const char* first_pinyin;  // what "中" still reads as
    bool later_loaded;         // the line after the bad one is read
  };
  const Case cases[] = {
      {"a single field", "中 zhong1\n国\n人 ren2\n", "zhong1", false},
      {"a repeated grapheme", "中 zhong1\n中 zhong4\n人 ren2\n", "zhong1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PinyinTable table;
    EXPECT_FALSE(Load(table, c.text));
    EXPECT_EQ(table.Find("中").GetPinyin(), c.first_pinyin);
    EXPECT_EQ(table.Find("人").IsValid(), c.later_loaded);
  }
}

// An invalid result can still be queried: its texts are empty and its length is 0.
TEST(PinyinTable, LookupsOnEmptyInputOrTableAreInvalid) {
  PinyinTable empty;
  const PinyinTable::Result nothing = empty.Find("中");
  EXPECT_FALSE(nothing.IsValid());
  EXPECT_EQ(nothing.GetGrapheme(), PinyinTable::Result::NULL_STR);
  EXPECT_EQ(nothing.GetPinyin(), "");
  EXPECT_EQ(nothing.GetLength(), 0u);

  PinyinTable table;
  ASSERT_TRUE(Load(table, "中 zhong1\n中国 zhong1guo2\n"));
  EXPECT_FALSE(table.Find("").IsValid());
  // 国 occurs in the table only as the second character of an entry, which is no match at the start
  // of a text.
  EXPECT_FALSE(table.Find("国").IsValid());
  // Prefixes are cut in bytes: half a character is no key.
  EXPECT_FALSE(table.Find(std::string("中").substr(0, 2)).IsValid());
}

// Find would return 中国 for "中国人"; Match refuses it because of the character left over.
TEST(PinyinTable, MatchTakesTheWholeText) {
  PinyinTable table;
  ASSERT_TRUE(Load(table, "中 zhong1\n中国 zhong1guo2\n"));
  const PinyinTable::Result hit = table.Match("中国");
  ASSERT_TRUE(hit.IsValid());
  EXPECT_EQ(hit.GetPinyin(), "zhong1guo2");
  EXPECT_EQ(hit.GetLength(), 6u);
  EXPECT_FALSE(table.Match("中国人").IsValid());
  EXPECT_FALSE(table.Match("").IsValid());
}

TEST(PinyinTable, ReadsAFileAndRefusesAMissingOne) {
  dwtest::TempDir dir;
  PinyinTable table;
  ASSERT_TRUE(table.Read(dir.Write("kanji.table", "人 ren2\n")));
  EXPECT_EQ(table.Find("人").GetPinyin(), "ren2");
  EXPECT_FALSE(table.Read(dir.File("missing.table")));
}

}  // namespace
}  // namespace dwsinger2
