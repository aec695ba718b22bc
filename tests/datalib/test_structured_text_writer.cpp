/*
 * Checks the exact markup that StructuredTextWriter prints for a StructuredText. Build appends
 * words and marks where phrases end, Write runs the writer into a string, and the tests compare
 * that string with a literal. The flags passed to Write choose which phrase levels appear around
 * the words. Because whole strings are compared, attribute order and the absence of line breaks
 * count as part of the result.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datalib/dw_structured_text_writer.h"

namespace dwsynthesisdata {
namespace {

using dwsinger2::StructuredText;
using Manager = StructuredText::DataManager;

// Words given as text and attributes; `acoustic_ends` and `linguistic_ends` list the words that end a phrase.
struct WordFixture {
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Both end lists hold word positions counted from 0 in fixture order, so they are applied only
// after all the words exist.
void Build(StructuredText& text, const std::vector<WordFixture>& words, const std::vector<unsigned long>& acoustic_ends,
           const std::vector<unsigned long>& linguistic_ends) {
  Manager& manager = text.data_manager;
  for (const WordFixture& fixture : words) {
    // Inserting at the current word count appends, which keeps positions equal to the order in
    // `words`.
    StructuredText::Word& word = manager.InsertWord(manager.GetNumWords(), fixture.text, false, false);
    for (const auto& [name, value] : fixture.attributes) word.SetAttribute(name, value);
  }
  for (unsigned long i : acoustic_ends) manager.SetEndOfPhrase(i, true, Manager::ACOUSTIC_PHRASES);
  for (unsigned long i : linguistic_ends) manager.SetEndOfPhrase(i, true, Manager::LINGUISTIC_PHRASES);
}

std::string Write(const StructuredText& text, unsigned char flags) {
  std::ostringstream out;
  StructuredTextWriter(text, flags).ToAsciiStream(out);
  return out.str();
}

TEST(StructuredTextWriter, WritesTwoAcousticPhrasesOnOneLine) {
  StructuredText text;
  // A phrase end at word 0 splits the text into "a" and "b c"; the last phrase closes although no
  // end is given for word 2.
  Build(text, {{"a", {{"chain", "0"}}}, {"b", {{"chain", "0"}}}, {"c", {{"chain", "1"}}}}, {0}, {});
  EXPECT_EQ(Write(text, StructuredTextWriter::ACOUSTIC_PHRASE),
            "<acoustic_phrase><word chain=\"0\">a</word></acoustic_phrase>"
            "<acoustic_phrase><word chain=\"0\">b</word><word chain=\"1\">c</word></acoustic_phrase>");
}

TEST(StructuredTextWriter, WritesNothingWithoutWords) {
  StructuredText text;
  EXPECT_EQ(Write(text, StructuredTextWriter::ACOUSTIC_PHRASE | StructuredTextWriter::LINGUISTIC_PHRASE), "");
}

TEST(StructuredTextWriter, PrintsAttributesInByteOrderWithoutInternalOnesOrEscaping) {
  StructuredText text;
  // Byte order puts upper case first, so Zeta precedes chain. The empty hl is still printed, while
  // the name with a leading underscore is left out.
  Build(text,
        {{"<&>", {{"pronunciation", "a\"b"}, {"_connectable_to_next", "1"}, {"hl", ""}, {"Zeta", "z"}, {"chain", "0"}}}},
        {}, {});
  EXPECT_EQ(Write(text, 0), "<word Zeta=\"z\" chain=\"0\" hl=\"\" pronunciation=\"a\"b\"><&></word>");
}

TEST(StructuredTextWriter, ClosesAcousticBeforeLinguisticAndReopensTheOtherWay) {
  StructuredText text;
  // Acoustic ends at 0 and 1 give a | b | c, and the linguistic end at 0 gives a | b c. Both
  // levels therefore change after word a, while only the acoustic one changes after b.
  Build(text, {{"a", {}}, {"b", {}}, {"c", {}}}, {0, 1}, {0});
  text.data_manager.GetLinguisticPhrase(1).SetAttribute("kind", "L2");
  text.data_manager.GetAcousticPhrase(1).SetAttribute("kind", "A2");
  EXPECT_EQ(Write(text, StructuredTextWriter::ACOUSTIC_PHRASE | StructuredTextWriter::LINGUISTIC_PHRASE),
            "<linguistic_phrase><acoustic_phrase><word>a</word></acoustic_phrase></linguistic_phrase>"
            "<linguistic_phrase kind=\"L2\"><acoustic_phrase kind=\"A2\"><word>b</word></acoustic_phrase>"
            "<acoustic_phrase><word>c</word></acoustic_phrase></linguistic_phrase>");
  // With the acoustic flag off, the break between b and c disappears, and so does the A2 attribute
  // of that level.
  EXPECT_EQ(Write(text, StructuredTextWriter::LINGUISTIC_PHRASE),
            "<linguistic_phrase><word>a</word></linguistic_phrase>"
            "<linguistic_phrase kind=\"L2\"><word>b</word><word>c</word></linguistic_phrase>");
}

}  // namespace
}  // namespace dwsynthesisdata
