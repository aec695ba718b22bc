/*
 * Checks the table that divides a phoneme list at a long vowel or similar tail. Each line holds a
 * key, a front and a back, all written as phoneme names joined by commas. Divide looks for a key
 * at the end of the list, puts the front in its place and returns the back as a second list. The
 * helpers load a table from text in memory and gather the outcome of one Divide in a struct for
 * comparison.
 */
#include "engine/lyrics/dw_macron_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Names = std::vector<std::string>;

bool Load(MacronTable& table, const std::string& text) {
  ConverterFromStringToInputStream stream(text);
  return table.LoadFromStream(stream);
}

struct Division {
  bool divided;
  Names front;
  Names back;
};

Division Divide(const MacronTable& table, const Names& phonemes) {
  // Filled with old names beforehand, so the empty lists expected from a failed division show that
  // both outputs are cleared.
  Division division{false, {"stale"}, {"stale"}};
  division.divided = table.Divide(phonemes, division.front, division.back);
  return division;
}

void ExpectDivision(const Division& actual, const Division& expected) {
  EXPECT_EQ(actual.divided, expected.divided);
  EXPECT_EQ(actual.front, expected.front);
  EXPECT_EQ(actual.back, expected.back);
}

// The old list is longer than the new one, so leftovers would show. An empty text gives no names,
// not one empty name.
TEST(MacronTable, ExtractPhonemeListKeepsEmptyNames) {
  Names list{"old", "old", "old", "old"};
  ExtractPhonemeList("a,,b", list);
  EXPECT_EQ(list, (Names{"a", "", "b"}));
  ExtractPhonemeList("", list);
  EXPECT_TRUE(list.empty());
}

// Every single blank separates fields, so "o  o o" has four and fails, while " o o" has three with
// an empty key: it loads, but "o" is not found. A bad line or a repeated key makes the load return
// false, and the lines before it stay usable.
TEST(MacronTable, LoadsLinesOfExactlyThreeFields) {
  struct Case {
    const char* name;
    std::string text;
    bool loaded;
    Names probe;        // divided after loading
    Division division;  // expected result for the probe
  };
  const Case cases[] = {
      {"empty stream", "", true, {"o"}, {false, {}, {}}},
      {"CR LF, CR and LF endings", "a a a\r\ni i i\ro o o\n", true, {"k", "o"}, {true, {"k", "o"}, {"o"}}},
      {"repeated key keeps the first", "o o o\no o,u u\n", false, {"o"}, {true, {"o"}, {"o"}}},
      {"two blanks make a fourth field", "o  o o\n", false, {"o"}, {false, {}, {}}},
      {"two fields", "a a a\no o\n", false, {"a"}, {true, {"a"}, {"a"}}},
      {"leading blank makes an empty key field", " o o\n", true, {"o"}, {false, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MacronTable table;
    EXPECT_EQ(Load(table, c.text), c.loaded);
    ExpectDivision(Divide(table, c.probe), c.division);
  }
}

TEST(MacronTable, DivideUsesTheLongestTailThatIsAKey) {
  MacronTable table;
  // The key "i" is also the end of the key "a,i". For k, a, i the longer tail gives the back "i";
  // if the shorter one won, the front would be k, a, i, y and the back "y".
  ASSERT_TRUE(Load(table, "o o o\na,i a,i i\ni i,y y\n"));
  struct Case {
    const char* name;
    Names phonemes;
    Division division;
  };
  const Case cases[] = {
      {"two-phoneme tail beats one", {"k", "a", "i"}, {true, {"k", "a", "i"}, {"i"}}},
      {"one-phoneme tail", {"k", "o"}, {true, {"k", "o"}, {"o"}}},
      {"front replaces the key", {"k", "i"}, {true, {"k", "i", "y"}, {"y"}}},
      {"whole list is a key", {"o"}, {true, {"o"}, {"o"}}},
      {"no tail is a key", {"k", "u"}, {false, {}, {}}},
      {"empty list", {}, {false, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDivision(Divide(table, c.phonemes), c.division);
  }
}

TEST(MacronTable, ReadsAFileAndRefusesAMissingOne) {
  dwtest::TempDir dir;
  MacronTable table;
  EXPECT_TRUE(table.Read(dir.Write("macron", "o,u o o\n")));
  // The tail o, u is replaced by the front "o", which leaves t, o, and the back is "o".
  ExpectDivision(Divide(table, {"t", "o", "u"}), {true, {"t", "o"}, {"o"}});
  EXPECT_FALSE(table.Read(dir.File("absent")));
}

}  // namespace
}  // namespace dwsinger2
