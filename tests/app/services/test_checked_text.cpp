#include <gtest/gtest.h>

#include <string>

#include "app/services/checked_text.h"
#include "tests/support/dw_temp_dir.h"

namespace {

constexpr std::size_t kLimit = 1 << 20;

TEST(CheckedText, OnlyWellFormedUtf8PassesAsText) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"ascii", "https://a.example/x", true},
      {"two, three and four bytes", "caf\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x8E\xB5", true},
      {"lone continuation", "a\x80", false},
      {"lead cut short at the end", "a\xE3\x81", false},
      {"0xFE", "<m>\xFE", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"NUL inside", std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsCheckedUtf8(c.bytes), c.valid);
    EXPECT_EQ(CheckedText(c.bytes, kLimit).has_value(), c.valid);
  }
  EXPECT_EQ(CheckedText("caf\xC3\xA9", kLimit), juce::String::fromUTF8("caf\xC3\xA9"));
  EXPECT_FALSE(CheckedText("abcd", 3).has_value());
}

TEST(CheckedText, JsonBeyondWhatJucesParserHoldsIsRefusedBeforeParsing) {
  struct Case {
    const char* name;
    std::string text;
    bool parsed;
  };
  const Case cases[] = {
      {"object", R"({"a": [1, -2.5, 1e300, "[[[[", 'x'], "b": {"c": true}})", true},
      {"64 levels", std::string(64, '[') + std::string(64, ']'), true},
      {"65 levels", std::string(65, '[') + std::string(65, ']'), false},
      {"20000 levels", std::string(20000, '['), false},
      {"brackets inside strings do not count", "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]",
       true},
      {"18 digits", "[999999999999999999]", true},
      {"19 digits", "[9999999999999999999]", false},
      {"negative 19 digits", "[-9999999999999999999]", false},
      {"minus before a quote", "[-'" + std::string(40, '8') + "]", false},
      {"minus before a space", "[- 1]", false},
      {"long fraction", "[0." + std::string(40, '3') + "]", true},
      {"three exponent digits", "[1.5e-307]", true},
      {"long exponent", "[1e2147483648]", false},
      {"long digits inside a string", "[\"" + std::string(40, '9') + "\"]", true},
      {"not UTF-8", "[\"\xFE\"]", false},
      {"too long", "[" + std::string(kLimit, ' ') + "]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::var result = "before";
    const juce::Result parsed = ParseCheckedJson(c.text, kLimit, result);
    EXPECT_EQ(parsed.wasOk(), c.parsed) << parsed.getErrorMessage();
    if (!c.parsed) {
      EXPECT_TRUE(result.isVoid());
    }
  }
  juce::var result;
  ASSERT_TRUE(ParseCheckedJson(R"({"n": 123456789012, "d": 0.25})", kLimit, result).wasOk());
  EXPECT_EQ(static_cast<juce::int64>(result["n"]), 123456789012);
  EXPECT_EQ(static_cast<double>(result["d"]), 0.25);
  EXPECT_EQ(ParseCheckedJson("[1e2147483648]", kLimit, result).getErrorMessage(),
            "a number's exponent is beyond what a double holds");
}

TEST(CheckedText, XmlWithDeclarationsDeepNestingOrBadBytesIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty when the document parses
  };
  const Case cases[] = {
      {"key mappings", "<?xml version=\"1.0\"?>\r\n<KEYMAPPINGS basedOnDefaults=\"1\">\r\n"
                       "  <MAPPING commandId=\"1\" key=\"ctrl + A\"/>\r\n</KEYMAPPINGS>\r\n", ""},
      {"byte-order mark", "\xEF\xBB\xBF<a/>", ""},
      {"quoted > and comment", "<a v=\"x>y\"><!-- <b> --><![CDATA[<c>]]></a>", ""},
      {"cut after a start tag and 0xFE", "<m>\xFE", "the document is not valid UTF-8"},
      {"entity declarations", "<!DOCTYPE a [<!ENTITY e \"ee\">]><a>&e;</a>",
       "the document declares a document type or entities"},
      {"50000 levels", [] {
         std::string deep;
         for (int i = 0; i < 50000; ++i) deep += "<a>";
         return deep;
       }(), "elements nested deeper than 64 levels"},
      {"unterminated tag", "<a><b c=\"1", "the document ends inside a tag"},
      {"tags JUCE's parser loops over", "o<\vo>\xC2\xA0<oo<o`oo<?<oo\too>", "the document has text outside its element"},
      {"a tag inside a tag", "<a><oo<o`oo<?<oo\too></a>", "a tag holds something other than attributes"},
      {"mismatched end tag", "<a><b></a></b>", "an end tag does not match its start tag"},
      {"second element", "<a/><b/>", "the document has a second element after its first"},
      {"no element", "  ", "the document holds no element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::String error = "before";
    const std::unique_ptr<juce::XmlElement> xml = ParseCheckedXml(c.text, kLimit, error);
    EXPECT_EQ(xml != nullptr, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(CheckedText, FilesLongerThanTheLimitAreNotRead) {
  dwtest::TempDir dir;
  const juce::File json(dir.Write("a.json", "[1, 2]"));
  const juce::File xml(dir.Write("a.xml", "<a/>"));
  juce::var result;
  juce::String error;
  EXPECT_TRUE(ReadCheckedJsonFile(json, 6, result).wasOk());
  EXPECT_EQ(ReadCheckedJsonFile(json, 5, result).getErrorMessage(), "the file is larger than 5 bytes");
  EXPECT_NE(ReadCheckedXmlFile(xml, 4, error), nullptr);
  EXPECT_EQ(ReadCheckedXmlFile(xml, 3, error), nullptr);
  EXPECT_EQ(error, "the file is larger than 3 bytes");
  EXPECT_EQ(ReadCheckedXmlFile(juce::File(dir.File("missing.xml")), 3, error), nullptr);
  EXPECT_EQ(error, "there is no such file");
}

}  // namespace
