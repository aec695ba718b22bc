/*
 * Checks the gate that untrusted text passes before JUCE parses it: UTF-8 validity and length,
 * then JSON, XML and the file readers built on the same limits. Tables of small documents give the
 * expected verdict, value, error text or tree, and loops run each row through one function.
 * Separate tests cover what is refused and what an accepted document reads as. Result and error
 * variables are often preset, so that a function which leaves them untouched fails.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/services/checked_text.h"
#include "tests/support/dw_temp_dir.h"

namespace {

// 1,048,576 bytes, far above the accepted samples; the sample called "too long" has 1,048,578.
constexpr std::size_t kLimit = 1 << 20;

TEST(CheckedText, OnlyWellFormedUtf8PassesAsText) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The malformed rows break different rules. The one beyond U+10FFFF has the bit pattern of a
  // four-byte sequence but would give 0x110000, one past the last code point. The NUL row passes
  // its length of 3, because a plain literal would end at the NUL and leave a valid "a".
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
  // Valid text of four bytes is still refused under a limit of three.
  EXPECT_FALSE(CheckedText("abcd", 3).has_value());
}

TEST(CheckedText, JsonBeyondWhatJucesParserHoldsIsRefusedBeforeParsing) {
  struct Case {
    const char* name;
    std::string text;
    bool parsed;
  };
  // Nesting is counted outside strings alone: 64 open brackets pass and 65 fail, while 200
  // brackets and braces within a string do not count, even after an escaped quote. A minus must be
  // followed by a digit. Long digit runs and huge exponents are accepted here; the value they take
  // is checked in the next test.
  const Case cases[] = {
      {"object", R"({"a": [1, -2.5, 1e300, "[[[[", 'x'], "b": {"c": true}})", true},
      {"64 levels", std::string(64, '[') + std::string(64, ']'), true},
      {"65 levels", std::string(65, '[') + std::string(65, ']'), false},
      {"20000 levels", std::string(20000, '['), false},
      {"brackets inside strings do not count", "[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]",
       true},
      {"18 digits", "[999999999999999999]", true},
      {"19 digits", "[9999999999999999999]", true},
      {"negative 19 digits", "[-9999999999999999999]", true},
      {"minus before a quote", "[-'" + std::string(40, '8') + "]", false},
      {"minus before a space", "[- 1]", false},
      {"long fraction", "[0." + std::string(40, '3') + "]", true},
      {"three exponent digits", "[1.5e-307]", true},
      {"long exponent", "[1e2147483648]", true},
      {"exponent without digits", "[1e]", false},
      {"byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", true},
      {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\": 1}", false},
      {"long digits inside a string", "[\"" + std::string(40, '9') + "\"]", true},
      {"not UTF-8", "[\"\xFE\"]", false},
      {"too long", "[" + std::string(kLimit, ' ') + "]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset so that a refusal has to reset the result to void, not merely leave it alone.
    juce::var result = "before";
    const juce::Result parsed = ParseCheckedJson(c.text, kLimit, result);
    EXPECT_EQ(parsed.wasOk(), c.parsed) << parsed.getErrorMessage();
    if (!c.parsed) {
      EXPECT_TRUE(result.isVoid());
    }
  }
  juce::var result;
  ASSERT_TRUE(ParseCheckedJson(R"({"n": 123456789012, "d": 0.25})", kLimit, result).wasOk());
  // 123456789012 does not fit in 32 bits, so it comes back whole only if it was stored as a 64-bit
  // integer.
  EXPECT_EQ(static_cast<juce::int64>(result["n"]), 123456789012);
  EXPECT_EQ(static_cast<double>(result["d"]), 0.25);
}

// What other programs write: numbers beyond 32 bits, beyond 64 bits or beyond a double, text escaped in UTF-16.
// A number no double holds, or text no string holds, is refused alone and reads as null.
TEST(CheckedText, JsonNumbersAndEscapesReadAsTheStandardMeansThem) {
  struct Case {
    const char* name;
    std::string text;
    juce::var expected;
  };
  // The type of the expected value matters as much as the number: 2147483647 stays an int,
  // 4294967296 (2^32) becomes an int64 and 18446744073709551616 (2^64) becomes a double. Rows
  // expecting a void var show that a value which cannot be held does not fail the parse.
  const Case cases[] = {
      {"int", "[-2147483647]", -2147483647},
      {"beyond 32 bits", "[4294967296]", juce::int64{4294967296}},
      {"largest 64-bit", "[9223372036854775807]", std::numeric_limits<juce::int64>::max()},
      {"smallest 64-bit", "[-9223372036854775808]", std::numeric_limits<juce::int64>::min()},
      {"beyond 64 bits", "[18446744073709551616]", 18446744073709551616.0},
      {"40 digits", "[" + std::string(40, '9') + "]", 1e40},
      {"fraction", "[-0.25]", -0.25},
      {"exponent with leading zeros", "[1e0000000000002]", 100.0},
      {"exponent beyond a double", "[1e2147483648]", juce::var()},
      {"negative exponent beyond a double", "[-1e-99999999999]", -0.0},
      {"surrogate pair", R"(["\ud83c\udfb5"])", juce::String::fromUTF8("\xF0\x9F\x8E\xB5")},
      {"lone surrogate", R"(["a\ud83cb"])", juce::String::fromUTF8("a\xEF\xBF\xBD" "b")},
      {"escaped NUL", R"(["a\u0000b"])", juce::var()},
      {"single quotes", "['it']", "it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::var result;
    const juce::Result parsed = ParseCheckedJson(c.text, kLimit, result);
    ASSERT_TRUE(parsed.wasOk()) << parsed.getErrorMessage();
    // Each sample wraps its value in a one-element array, so result[0] is the value under test.
    ASSERT_EQ(result.size(), 1);
    const juce::var& value = result[0];
    // The two kind checks come first so that a failure shows whether the number was stored as the
    // wrong type, which printing both values alone would hide.
    EXPECT_EQ(value.isInt64(), c.expected.isInt64());
    EXPECT_EQ(value.isDouble(), c.expected.isDouble());
    EXPECT_TRUE(value.equalsWithSameType(c.expected)) << value.toString() << " is not " << c.expected.toString();
  }
  juce::var result;
  ASSERT_TRUE(ParseCheckedJson(R"({"a": 1, "": 2, "b": 3})", kLimit, result).wasOk());
  EXPECT_EQ(juce::JSON::toString(result, true), R"({"a": 1, "b": 3})");
}

TEST(CheckedText, XmlWithDeclarationsDeepNestingOrBadBytesIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty when the document parses
  };
  // Where a document breaks several rules, the row fixes which one is reported: "<m>\xFE" is also
  // unclosed, yet the UTF-8 error wins. A document type naming an external file is accepted, but
  // an internal subset is not. Quoted characters must not mislead the scan: the > in 'a>b.dtd'
  // does not end the declaration, and the "]" does not hide the subset after it.
  const Case cases[] = {
      {"key mappings", "<?xml version=\"1.0\"?>\r\n<KEYMAPPINGS basedOnDefaults=\"1\">\r\n"
                       "  <MAPPING commandId=\"1\" key=\"ctrl + A\"/>\r\n</KEYMAPPINGS>\r\n", ""},
      {"byte-order mark", "\xEF\xBB\xBF<a/>", ""},
      {"quoted > and comment", "<a v=\"x>y\"><!-- <b> --><![CDATA[<c>]]></a>", ""},
      {"cut after a start tag and 0xFE", "<m>\xFE", "the document is not valid UTF-8"},
      {"document type by public identifier",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n"
       "  \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg/>", ""},
      {"document type by system identifier after a comment", "<!-- made by hand --><!DOCTYPE a SYSTEM 'a>b.dtd'><a/>",
       ""},
      {"entity declarations", "<!DOCTYPE a [<!ENTITY e \"ee\">]><a>&e;</a>",
       "the document type declaration has an internal subset"},
      {"entity declarations after a quoted bracket", "<!DOCTYPE a SYSTEM \"]\" [<!ENTITY e \"ee\">]><a>&e;</a>",
       "the document type declaration has an internal subset"},
      {"an entity declared outside a document type", "<!ENTITY e \"ee\"><a>&e;</a>",
       "the document declares a document type or entities"},
      {"two document types", "<!DOCTYPE a><!DOCTYPE a><a/>", "the document has a second document type declaration"},
      {"a document type inside the element", "<a><!DOCTYPE a></a>",
       "the document declares a document type or entities"},
      {"a document type cut short", "<!DOCTYPE a PUBLIC \"x", "the document ends inside a document type declaration"},
      {"UTF-8 names", "<\xE6\x9B\xB2 \xC3\xA9t\xC3\xA9=\"1\"><d\xC3\xA9j\xC3\xA0/></\xE6\x9B\xB2>", ""},
      {"a name starting with a digit", "<a><1b/></a>", "a name is not an XML name"},
      {"a symbol inside a name", "<a\xC2\xA0" "b/>", "a name is not an XML name"},
      {"50000 levels", [] {
         // Start tags alone, with no end tags: the depth error has to come before the missing ends
         // are noticed.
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
    // Preset so that a successful parse must clear it: accepted rows expect an empty error.
    juce::String error = "before";
    const std::unique_ptr<juce::XmlElement> xml = ParseCheckedXml(c.text, kLimit, error);
    EXPECT_EQ(xml != nullptr, std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
  }
}

// The element as name(attributes){children}, texts in quotes.
std::string Dump(const juce::XmlElement& element) {
  // Ends the recursion for text, which has neither a tag name nor attributes to print.
  if (element.isTextElement()) return "\"" + element.getText().toStdString() + "\"";
  std::string out = element.getTagName().toStdString() + "(";
  for (int i = 0; i < element.getNumAttributes(); ++i) {
    out += (i > 0 ? " " : "") + element.getAttributeName(i).toStdString() + "=" +
           element.getAttributeValue(i).toStdString();
  }
  out += ")";
  // Childless elements get no braces, and siblings follow each other without a separator: <a
  // x="1"><b/><c/></a> becomes a(x=1){b()c()}.
  if (element.getNumChildElements() == 0) return out;
  out += "{";
  for (const juce::XmlElement* child : element.getChildIterator()) out += Dump(*child);
  return out + "}";
}

// The tree a document reads as: names in UTF-8, entities and character references replaced, text as JUCE's
// parser keeps it (line ends made "\n", whitespace between elements left out, CDATA as it is).
TEST(CheckedText, XmlReadsAsTheTreeItsTextDescribes) {
  struct Case {
    const char* name;
    std::string text;
    std::string tree;
  };
  // References that cannot be resolved are kept literally, as &nbsp; and &#x110000; show. Both
  // "\r\n" and a lone "\r" become "\n". The comment between "three" and "four" vanishes and leaves
  // one joined text. In the CDATA row the space before the section is dropped, while the one
  // inside it stays.
  const Case cases[] = {
      {"attributes and children", "<a x=\"1\" y='2'>\n  <b/>\n  <c>t</c>\n</a>", "a(x=1 y=2){b()c(){\"t\"}}"},
      {"entities and references", "<a v=\"&lt;&amp;&quot;&apos;&gt;&#65;&#x42;&#x1F3B5;\">&lt;x&gt;</a>",
       "a(v=<&\"'>AB\xF0\x9F\x8E\xB5){\"<x>\"}"},
      {"an entity only an external document type knows stays as written", "<a v=\"a&nbsp;b\">&copy; &amp</a>",
       "a(v=a&nbsp;b){\"&copy; &amp\"}"},
      {"a reference to no character stays as written", "<a>&#0;&#xD800;&#x110000;&#99999999999;</a>",
       "a(){\"&#0;&#xD800;&#x110000;&#99999999999;\"}"},
      {"line ends and comments in text", "<a>one\r\ntwo\rthree<!-- c -->four</a>",
       "a(){\"one\ntwo\nthreefour\"}"},
      {"CDATA", "<a> <![CDATA[<b> & ]]></a>", "a(){\"<b> & \"}"},
      {"UTF-8 names", "<\xE6\x9B\xB2 \xC3\xA9t\xC3\xA9=\"1\"><d\xC3\xA9j\xC3\xA0/></\xE6\x9B\xB2>",
       "\xE6\x9B\xB2(\xC3\xA9t\xC3\xA9=1){d\xC3\xA9j\xC3\xA0()}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    juce::String error;
    const std::unique_ptr<juce::XmlElement> xml = ParseCheckedXml(c.text, kLimit, error);
    // Stops the test before Dump would dereference a null pointer.
    ASSERT_NE(xml, nullptr) << error;
    EXPECT_EQ(Dump(*xml), c.tree);
  }
}

TEST(CheckedText, FilesLongerThanTheLimitAreNotRead) {
  dwtest::TempDir dir;
  const juce::File json(dir.Write("a.json", "[1, 2]"));
  const juce::File xml(dir.Write("a.xml", "<a/>"));
  juce::var result;
  juce::String error;
  // The limit is inclusive: "[1, 2]" has six bytes, so it passes at 6 and fails at 5. Likewise
  // "<a/>" passes at 4 and fails at 3.
  EXPECT_TRUE(ReadCheckedJsonFile(json, 6, result).wasOk());
  EXPECT_EQ(ReadCheckedJsonFile(json, 5, result).getErrorMessage(), "the file is larger than 5 bytes");
  EXPECT_NE(ReadCheckedXmlFile(xml, 4, error), nullptr);
  EXPECT_EQ(ReadCheckedXmlFile(xml, 3, error), nullptr);
  EXPECT_EQ(error, "the file is larger than 3 bytes");
  // A missing file gets its own message, not the one about size.
  EXPECT_EQ(ReadCheckedXmlFile(juce::File(dir.File("missing.xml")), 3, error), nullptr);
  EXPECT_EQ(error, "there is no such file");
}

}  // namespace
