/*
 * Pins small text helpers by tables of inputs and by running all char values through the character
 * tests, and checks that the stream operators reach an object's own text methods. The helpers that
 * cut blanks or change case work on the string passed in, so the tests look at the argument
 * afterwards.
 */
#include "engine/foundation/dw_string_utils.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/foundation/dw_string_streamable.h"

namespace dwsinger2 {
namespace {

TEST(StringUtils, BlankSetIsSpaceTabCrLf) {
  EXPECT_EQ(GetBlanks(), " \t\r\n");
  // The counter is an int because a signed char could not pass 127 and the loop would not end; the
  // negative values cover bytes 0x80 to 0xFF.
  for (int ch = -128; ch < 128; ++ch) {
    SCOPED_TRACE(ch);
    const char c = static_cast<char>(ch);
    EXPECT_EQ(IsBlank(c), c == ' ' || c == '\t' || c == '\r' || c == '\n');
  }
}

TEST(StringUtils, CutsBlanksAndOnePairOfQuotes) {
  struct Case {
    const char* name;
    std::string input;
    std::string blanks_cut;
    std::string quotes_cut;
  };
  // Blanks go first, then one pair of equal quotes, so blanks inside the quotes stay. A lone quote
  // is not a pair, although it is both the first and the last character.
  const Case cases[] = {
      {"empty", "", "", ""},
      {"blanks only", " \t\r\n ", "", ""},
      {"blank in the middle", "a b", "a b", "a b"},
      {"blanks at both ends", "\t a b \n", "a b", "a b"},
      {"lone double quote", " \" ", "\"", "\""},
      {"pair of double quotes", "\"\"", "\"\"", ""},
      {"quoted with inner blanks", " ' a b ' ", "' a b '", " a b "},
      {"mixed quotes", "\"a'", "\"a'", "\"a'"},
      {"two pairs lose one", "\"\"a\"\"", "\"\"a\"\"", "\"a\""},
      {"quote only at the start", "\"a", "\"a", "\"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s = c.input;
    EXPECT_EQ(&CutBlanks(s), &s);
    EXPECT_EQ(s, c.blanks_cut);
    // Start over from the input, since the first call has already cut s.
    s = c.input;
    EXPECT_EQ(&CutBlanksAndQuotations(s), &s);
    EXPECT_EQ(s, c.quotes_cut);
  }
}

TEST(StringUtils, FindsBlanksAndNonBlanks) {
  EXPECT_EQ(FindFirstOfBlank("ab\tc d"), 2u);
  EXPECT_EQ(FindFirstOfBlank("abc"), std::string::npos);
  // The second argument is where the search starts; at or past the end the result is npos, not an
  // error.
  EXPECT_EQ(FindFirstNotOfBlank("  a b", 0), 2u);
  EXPECT_EQ(FindFirstNotOfBlank("  a b", 3), 4u);
  EXPECT_EQ(FindFirstNotOfBlank("a \r\n", 1), std::string::npos);
  EXPECT_EQ(FindFirstNotOfBlank("ab", 2), std::string::npos);
  EXPECT_EQ(FindFirstNotOfBlank("ab", 99), std::string::npos);
}

TEST(StringUtils, ChangesCaseOfAsciiLettersOnly) {
  std::string s = "aZ9-\xC3\xA9\xC3\x89";  // é and É in UTF-8 stay as they are
  ToUpper(s);
  EXPECT_EQ(s, "AZ9-\xC3\xA9\xC3\x89");
  ToLower(s);
  EXPECT_EQ(s, "az9-\xC3\xA9\xC3\x89");
}

TEST(StringUtils, ClassifiesAsciiLettersAndDigits) {
  for (int ch = -128; ch < 128; ++ch) {
    SCOPED_TRACE(ch);
    const char c = static_cast<char>(ch);
    EXPECT_EQ(IsAlphabet(c), (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    EXPECT_EQ(IsNumber(c), c >= '0' && c <= '9');
  }
}

TEST(StringUtils, JudgesFlagAndBoolWords) {
  struct Case {
    std::string input;
    bool on;
    bool off;
    int judged;
  };
  // The flag tests and JudgeBoolStr know different words: "On" counts as on but is judged 0, while
  // "OK" and "NG" are judged 1 and -1 without being flags. Blanks are not trimmed, so "true "
  // matches nothing.
  const Case cases[] = {
      {"", false, false, 0},       {"1", true, false, 1},        {"T", true, false, 1},
      {"t", true, false, 1},       {"0", false, true, -1},       {"F", false, true, -1},
      {"f", false, true, -1},      {"y", false, false, 0},       {"x", false, false, 0},
      {"TRUE", true, false, 1},    {"tRuE", true, false, 1},     {"On", true, false, 0},
      {"FALSE", false, true, -1},  {"oFF", false, true, 0},      {"OK", false, false, 1},
      {"NG", false, false, -1},    {"ng", false, false, -1},     {"10", false, false, 0},
      {"true ", false, false, 0},  {std::string(1, '\0'), false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.input + "\"");
    EXPECT_EQ(IsOnFlag(c.input), c.on);
    EXPECT_EQ(IsOffFlag(c.input), c.off);
    EXPECT_EQ(JudgeBoolStr(c.input), c.judged);
  }
}

TEST(StringUtils, RecognisesIntegers) {
  struct Case {
    std::string input;
    bool expected;
  };
  const Case cases[] = {
      {"0", true},    {"-12", true},  {"0042", true}, {"-", true},   {"", false},
      {"+1", false},  {" 1", false},  {"1 ", false},  {"1.0", false}, {"--1", false},
      {"1-", false},  {"x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.input + "\"");
    EXPECT_EQ(IsInteger(c.input), c.expected);
  }
}

TEST(StringUtils, PassesUtf8PathUnchanged) {
  // The three-byte character and the blank must come through byte for byte.
  EXPECT_EQ(PassOrConvertFromUtf8ToWide("/tmp/\xE6\xAD\x8C/a b.txt"), "/tmp/\xE6\xAD\x8C/a b.txt");
}

class Word : public IStringReadable, public IStringWritable {
 public:
  std::istream& FromAsciiStream(std::istream& in) override { return in >> text_; }
  // The angle brackets show that output went through this method, since the bare text would lack
  // them.
  std::ostream& ToAsciiStream(std::ostream& out) const override { return out << "<" << text_ << ">"; }

 private:
  std::string text_;
};

TEST(StringStreamable, TextOperatorsCallTheObject) {
  std::istringstream in("la li");
  Word first;
  Word second;
  in >> first >> second;
  std::ostringstream out;
  // Chaining on to the last character needs the operator to return the stream.
  out << first << second << '!';
  EXPECT_EQ(out.str(), "<la><li>!");
}

}  // namespace
}  // namespace dwsinger2
