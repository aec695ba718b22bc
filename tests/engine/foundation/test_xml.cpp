/*
 * Feeds short byte strings to XmlParser through a scripted input stream and checks the XmlData
 * tree that comes back, or the exact text of the StreamException when the input is refused. Parse
 * and Print are the two ends of most checks: a tree printed to one string can be compared whole
 * with another tree. The last tests build XmlData by hand to check printing, copying and editing,
 * and one of them sends the printed text back through the parser.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/foundation/dw_xml_data.h"
#include "engine/foundation/dw_xml_parser.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// Read always needs a string for the encoding, so a scratch one takes it when the caller passes
// none. The stream is gone when this returns; the tree outlives it.
std::unique_ptr<XmlData> Parse(const std::string& bytes, bool lower_case = false, std::string* encoding = nullptr) {
  dwtest::ScriptedInputStream in(bytes);
  std::string scratch;
  return XmlParser().Read(in, encoding ? *encoding : scratch, lower_case);
}

std::string Print(const XmlData& element) {
  std::ostringstream out;
  element.ToAsciiStream(out);
  return out.str();
}

// Widens each byte to one 16-bit unit, so the input must be ASCII: 'a' gives the bytes 61 00 in
// little endian and 00 61 in big endian.
std::string ToUtf16(const std::string& ascii, bool big_endian, bool bom) {
  std::string out;
  auto unit = [&](unsigned v) {
    const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  if (bom) unit(0xFEFF);
  // The unsigned loop variable keeps a byte above 0x7F from being sign-extended into the high
  // byte.
  for (unsigned char c : ascii) unit(c);
  return out;
}

// Packs several traps into one document: a '>' inside a comment, quoted strings in the DOCTYPE,
// both kinds of attribute quote, spaces around text and a self-closing tag. It keeps declaring
// UTF-8 when ToUtf16 has re-encoded it, so the parser must go by the bytes there.
const char* const DOCUMENT =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" \"x.dtd\">\n"
    "<!-- a comment with > inside -->\n"
    "<score-partwise version='2.0'>\n"
    "  <part id=\"P1\"><note><lyric> la </lyric><tie type=\"start\"/></note></part>\n"
    "</score-partwise>\n";

TEST(XmlParser, ReadsDeclarationDoctypeCommentsAndNesting) {
  // The starting value makes the check fail if the parser leaves the encoding untouched.
  std::string encoding = "unset";
  const auto root = Parse(DOCUMENT, false, &encoding);
  EXPECT_EQ(encoding, "UTF-8");
  EXPECT_EQ(root->GetTag(), "score-partwise");
  EXPECT_EQ(root->GetAttribute("version"), "2.0");
  // An absent attribute reads as an empty string, so GetAttribute alone cannot tell it from one
  // that is present but empty.
  EXPECT_EQ(root->GetAttribute("absent"), "");
  ASSERT_EQ(root->GetChildren().size(), 1u);
  const XmlData& note = *root->GetChildren()[0]->GetChildren()[0];
  ASSERT_EQ(note.GetChildren().size(), 2u);
  EXPECT_EQ(note.GetChildren()[0]->GetText(), "la");
  EXPECT_EQ(note.GetChildren()[1]->GetTag(), "tie");
  EXPECT_EQ(note.GetChildren()[1]->GetAttribute("type"), "start");
}

TEST(XmlParser, Utf16InEitherOrderGivesTheUtf8Tree) {
  const std::string expected = Print(*Parse(DOCUMENT));
  for (bool big_endian : {false, true}) {
    for (bool bom : {false, true}) {
      SCOPED_TRACE(std::string(big_endian ? "BE" : "LE") + (bom ? " with BOM" : ""));
      EXPECT_EQ(Print(*Parse(ToUtf16(DOCUMENT, big_endian, bom))), expected);
    }
  }
}

TEST(XmlParser, Utf16OutsideAsciiConvertsWithoutLoss) {
  // "<a>" U+3042 (3 bytes in UTF-8) x 50, U+1F600 (surrogate pair) "</a>"
  std::string le;
  auto unit = [&](unsigned v) { le += static_cast<char>(v & 0xFF); le += static_cast<char>(v >> 8); };
  for (char c : std::string("<a>")) unit(static_cast<unsigned char>(c));
  for (int i = 0; i < 50; ++i) unit(0x3042);
  // A surrogate pair for one character: 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) =
  // 0x1F600, which takes four bytes in UTF-8.
  unit(0xD83D);
  unit(0xDE00);
  for (char c : std::string("</a>")) unit(static_cast<unsigned char>(c));
  std::string expected;
  // The text grows in conversion, from 100 bytes of UTF-16 to 150 of UTF-8, so an output sized by
  // the input would cut it short.
  for (int i = 0; i < 50; ++i) expected += "\xE3\x81\x82";
  expected += "\xF0\x9F\x98\x80";
  EXPECT_EQ(Parse(le)->GetText(), expected);

  std::string broken;
  auto bunit = [&](unsigned v) { broken += static_cast<char>(v & 0xFF); broken += static_cast<char>(v >> 8); };
  for (char c : std::string("<a>")) bunit(static_cast<unsigned char>(c));
  // A high surrogate must be followed by a unit from 0xDC00 to 0xDFFF; 'x' is not one, so the
  // conversion has to fail rather than drop or replace the character.
  bunit(0xD83D);
  bunit('x');
  try {
    Parse(broken);
    ADD_FAILURE() << "no exception";
  } catch (const StreamException& e) {
    EXPECT_STREQ(e.what(), "failed to convert to utf-8");
  }
}

// Lower-casing reaches attribute values as well as names ("START" becomes "start"), while the text
// "C" keeps its case.
TEST(XmlParser, LowerCasesTagTextButNotElementText) {
  const auto root = Parse("<NOTE TYPE=\"START\">Hello<STEP>C</STEP></NOTE>", true);
  EXPECT_EQ(root->GetTag(), "note");
  EXPECT_EQ(root->GetAttribute("type"), "start");
  EXPECT_EQ(root->GetChildren()[0]->GetTag(), "step");
  EXPECT_EQ(root->GetChildren()[0]->GetText(), "C");
}

// Text that stands before a child element is dropped: " first " is lost when <b/> begins, and "
// last  " is kept and trimmed.
TEST(XmlParser, KeepsOnlyTheTextBeforeTheEndTag) {
  const auto root = Parse("<a> first <b/>  last  </a>");
  EXPECT_EQ(root->GetText(), "last");
  EXPECT_EQ(root->GetChildren()[0]->GetText(), "");
}

// Parsing stops once the root is closed. Reading on into "<garbage" would run into the end of the
// stream and throw.
TEST(XmlParser, SingleEmptyElementIsTheRootAndTrailingBytesAreNotRead) {
  const auto root = Parse("<only a=\"1\"/> <garbage");
  EXPECT_EQ(root->GetTag(), "only");
  EXPECT_TRUE(root->GetChildren().empty());
}

// References are decoded after the markup is split, so &lt;b&gt; stays text and opens no element.
// An unknown name, the code zero and an ampersand without a semicolon are left as written instead
// of being refused.
TEST(XmlParser, DecodesEntitiesAndCharacterReferences) {
  const auto root = Parse("<a v=\"x &amp; &quot;y&quot; &#65;\">&lt;b&gt; &apos;&#x3042;&apos; &unknown; &#0; &amp</a>");
  EXPECT_EQ(root->GetAttribute("v"), "x & \"y\" A");
  EXPECT_EQ(root->GetText(), "<b> '\xE3\x81\x82' &unknown; &#0; &amp");
}

// The messages are compared whole, so rewording one in the parser breaks its row. In "< />" the
// slash after the blank counts as the start of an end tag, which gives the same message as "</ >".
TEST(XmlParser, ReportsEachMalformedDocument) {
  struct Case {
    const char* name;
    std::string document;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "GetChar() end of file"},
      {"single byte", "<", "GetChar() end of file"},
      {"root never closed", "<a><b></b>", "GetChar() end of file"},
      {"empty end tag", "<a></ >", "end tag is empty : </ >"},
      {"end tag first", "</a>", "start tag is needed before end tag"},
      {"mismatched end tag", "<a></b>", "start tag and end tag are not match"},
      {"lone slash is an end tag", "< />", "end tag is empty : </ >"},
      {"no equals", "<a b></a>", "createXmlData() '=' is not exist"},
      {"equals at head", "<a b=\"1\" =\"2\"></a>", "createXmlData() '=' is at the head of tag"},
      {"unquoted value", "<a b=1></a>", "xml attribute value needs \" or '"},
      {"unclosed value", "<a b=\"1></a>", "xml attribute value needs \" or '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Parse(c.document);
      // Reached only when Parse returns normally; without it a document wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const StreamException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(XmlParser, RefusesNestingDeeperThanItsLimit) {
  auto nested = [](std::size_t depth) {
    std::string document;
    for (std::size_t i = 0; i < depth; ++i) document += "<a>";
    for (std::size_t i = 0; i < depth; ++i) document += "</a>";
    return document;
  };
  // The limit is inclusive and counts the root: MAX_DEPTH nested elements parse, one more is
  // refused.
  EXPECT_NE(Parse(nested(XmlParser::MAX_DEPTH)), nullptr);
  try {
    Parse(nested(XmlParser::MAX_DEPTH + 1));
    ADD_FAILURE() << "no exception";
  } catch (const StreamException& e) {
    EXPECT_STREQ(e.what(), "xml elements nested too deeply");
  }
}

TEST(XmlData, PrintsSelfClosingSortedAndEscaped) {
  XmlData root("score", "");
  root.AddAttribute("version", "2.0");
  root.AddAttribute("id", "a\"b'<&>");
  // A second value for the same name is refused and the first one stays, as the printed id shows.
  // Attributes print in name order, not in the order added.
  EXPECT_FALSE(root.AddAttribute("id", "other"));
  root.AddChild(new XmlData("empty", ""));
  root.AddChild(new XmlData("text", "rock & <roll>"));
  EXPECT_EQ(Print(root),
            "<score id=\"a&quot;b&apos;&lt;&amp;&gt;\" version=\"2.0\">\n"
            "<empty />\n"
            "<text>rock &amp; &lt;roll&gt;</text>\n"
            "</score>\n");
  // The line breaks printed between the children must not come back as text of the root, or the
  // second print would differ from the first.
  const auto reread = Parse(Print(root));
  EXPECT_EQ(Print(*reread), Print(root));
  EXPECT_EQ(reread->GetAttribute("id"), "a\"b'<&>");
}

TEST(XmlData, CopiesDeeplyAndEditsChildren) {
  XmlData root("a", "");
  root.AddChild(new XmlData("b", "1"));
  root.AddChild(new XmlData("c", "2"));
  XmlData copy(root);
  // EraseChild returns the position after the erased child, so with "b" gone it points at "c". The
  // original still has both children, which shows that the copy does not share its list.
  auto next = copy.EraseChild(copy.GetChildren().begin());
  EXPECT_EQ((*next)->GetTag(), "c");
  EXPECT_EQ(root.GetChildren().size(), 2u);
  // A null child is refused before the list changes, so the size stays at two.
  EXPECT_THROW(root.AddChild(nullptr), std::runtime_error);
  EXPECT_EQ(root.GetChildren().size(), 2u);
}

}  // namespace
}  // namespace dwsinger2
