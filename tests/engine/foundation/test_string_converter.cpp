/*
 * Checks a converter that rewrites text by source and replacement rules, added singly or parsed
 * from one rule text. Find looks for the longest source at the start of a text, while Convert goes
 * through the whole text from left to right and copies bytes that no rule matches. Rules add up
 * until Clear.
 */
#include "engine/foundation/dw_string_converter.h"

#include <gtest/gtest.h>

#include <string>

namespace dwsinger2 {
namespace {

TEST(StringConverter, LongestSourceWinsAndReplacedTextIsNotRescanned) {
  StringConverter converter;
  ASSERT_TRUE(converter.AddRules("a:x;ab:y;y:z;"));
  struct Case {
    std::string input;
    std::string expected;
  };
  // In "aab" the first "a" is followed by another "a", so only the short rule fits and gives "x";
  // then "ab" gives "y". That "y" stays although y:z exists, because output is not matched again.
  const Case cases[] = {
      {"abab", "yy"}, {"aab", "xy"}, {"b", "b"}, {"", ""}, {"ya", "zx"}, {"\xC3\xA9" "a", "\xC3\xA9x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(converter.Convert(c.input), c.expected);
  }
}

TEST(StringConverter, FindsLongestPrefixUpToFirstNul) {
  StringConverter converter;
  ASSERT_TRUE(converter.AddRule("th", "T"));
  ASSERT_TRUE(converter.AddRule("the", "D"));
  std::string replacement = "unchanged";
  EXPECT_EQ(converter.Find("there", replacement), 3u);
  EXPECT_EQ(replacement, "D");
  EXPECT_EQ(converter.Find(std::string("th"), replacement), 2u);
  EXPECT_EQ(replacement, "T");
  EXPECT_EQ(converter.Find(std::string("th\0e", 4), replacement), 2u);
  replacement = "unchanged";
  // Without a match the result is 0 and the replacement keeps its old value.
  EXPECT_EQ(converter.Find("t", replacement), 0u);
  EXPECT_EQ(converter.Find("", replacement), 0u);
  EXPECT_EQ(replacement, "unchanged");
  // A NUL byte in the text is copied and matching resumes after it.
  EXPECT_EQ(converter.Convert(std::string("th\0the", 6)), std::string("T\0D", 3));
}

TEST(StringConverter, RuleWithEmptySourceNeverMatches) {
  StringConverter converter;
  // The rule is accepted, but a match of length 0 would never move Convert forward.
  EXPECT_TRUE(converter.AddRule("", "x"));
  std::string replacement;
  EXPECT_EQ(converter.Find("abc", replacement), 0u);
  EXPECT_EQ(converter.Convert("abc"), "abc");
}

TEST(StringConverter, ParsesRuleText) {
  struct Case {
    const char* name;
    std::string rules;
    bool accepted;
    std::string converted_abc;  // Convert("abc") with the rules taken
  };
  // Parsing stops at the first bad item and keeps the rules before it: "a:1;;b:2" is refused, yet
  // "abc" becomes "1bc". A blank after the colon makes an empty replacement, while a colon that
  // ends the item is an error.
  const Case cases[] = {
      {"empty text", "", true, "abc"},
      {"trailing semicolon", "a:1;", true, "1bc"},
      {"blanks trimmed", " a : 1 ; b\t:\t2 ", true, "12c"},
      {"empty replacement", "b: ;c:3", true, "a3"},
      {"empty item inside", "a:1;;b:2", false, "1bc"},
      {"item ending in colon", "a:1;b:", false, "1bc"},
      {"item without colon", "a:1;b", false, "1bc"},
      {"three parts", "a:1:2", false, "abc"},
      {"duplicate source", "a:x;a:y;b:2", false, "xbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringConverter converter;
    EXPECT_EQ(converter.AddRules(c.rules), c.accepted);
    EXPECT_EQ(converter.Convert("abc"), c.converted_abc);
  }
}

TEST(StringConverter, RefusedDuplicateKeepsOlderRuleAndClearEmpties) {
  StringConverter converter;
  EXPECT_TRUE(converter.AddRule("a", "x"));
  EXPECT_FALSE(converter.AddRule("a", "y"));
  EXPECT_EQ(converter.Convert("a"), "x");
  converter.Clear();
  EXPECT_EQ(converter.Convert("a"), "a");
  std::string replacement;
  EXPECT_EQ(converter.Find("a", replacement), 0u);
}

}  // namespace
}  // namespace dwsinger2
