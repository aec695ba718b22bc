/*
 * Checks how English text is prepared for analysis: digit runs become words and runs of blanks
 * shrink to one. The readings come from a tiny transducer written out as text, so each expected
 * result can be followed by hand. The fixture saves that text to a temporary file and loads it; a
 * helper then sends one word through the normalizer and returns the rewritten text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/text/dw_english_text_normalizer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// Reads the digits 0 to 9 alone, "12" and "1,000".
std::string NumberTransducer() {
  // A line gives from-state, to-state, input and output, separated by tabs; the lone "1" at the
  // end marks the final state.
  static const char* const digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  std::string text;
  for (int d = 0; d < 10; ++d) text += "0\t1\t" + std::to_string(d) + "\t" + digits[d] + "\n";
  // "1,000" runs through states 0, 2, 3, 4, 5 and 6, writes "one" at the last zero and "thousand"
  // on an arc that consumes no input. "1,0" stops in state 4, which is not final, so it has no
  // reading.
  text +=
      "0\t2\t1\t<eps>\n"
      "2\t1\t2\ttwelve\n"
      "2\t3\t,\t<eps>\n"
      "3\t4\t0\t<eps>\n"
      "4\t5\t0\t<eps>\n"
      "5\t6\t0\tone\n"
      "6\t1\t<eps>\tthousand\n"
      "1\n";
  return text;
}

struct Normalizer {
  // EXPECT_TRUE is needed because gtest's ASSERT macros return from the function and cannot be
  // used in a constructor.
  Normalizer() { EXPECT_TRUE(normalizer.Load(dir.Write("number.fst", NumberTransducer()).c_str())); }

  dwtest::TempDir dir;
  EnglishTextNormalizer normalizer;
};

std::string Normalize(const EnglishTextNormalizer& normalizer, const std::string& input) {
  StructuredText text;
  text.data_manager.InsertWord(0, input, false, false);
  EXPECT_TRUE(normalizer.Analyze(text));
  // The text is rewritten inside the word: "345" becomes " three four five" and is still word 0.
  return text.data_manager.GetWord(0).text;
}

TEST(EnglishTextNormalizer, ReadsNumbersAndFoldsBlankRuns) {
  Normalizer n;
  struct Case {
    const char* input;
    const char* expected;
  };
  // A number gets a blank in front unless one is already written there, so it gains one even at
  // the very start of the text.
  const Case cases[] = {
      {"5th", " fiveth"},            // the whole token has no reading; the digit run has
      {"abc12 x", "abc twelve x"},   // a digit after a letter gets a space
      {"a  12", "a twelve"},         // none after a written blank
      {"12", " twelve"},             //
      {"1,000", " one thousand"},    //
      {"1,000,", " one thousand,"},  // whole token fails, the separated number reads
      {"3.x", " three.x"},           // '.' without a digit after it ends the number
      {".5", ". five"},              //
      {"345", " three four five"},   // digit by digit
      {"34,5", " 34,5"},             // a separator without reading keeps the number as written
      {" \t\r\n ", " "},             //
      {"  a \n b  ", " a b "},       //
      {"no digits!", "no digits!"},  //
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Normalize(n.normalizer, c.input), c.expected);
  }
}

TEST(EnglishTextNormalizer, NormalisesMarkWordsAndEmptiesParts) {
  Normalizer n;
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "a  b", false, false);
  // The parts are filled in beforehand so that finding them empty later shows that Analyze cleared
  // them.
  word.PushBackPart("a", 3);
  StructuredText::Word& mark = text.data_manager.InsertWord(1, ",  7", true, false);
  mark.PushBackPart(",", 0);
  EXPECT_TRUE(n.normalizer.Analyze(text));
  EXPECT_EQ(text.data_manager.GetWord(0).text, "a b");
  EXPECT_EQ(text.data_manager.GetWord(1).text, ", seven");
  EXPECT_TRUE(text.data_manager.GetWord(0).parts.empty());
  EXPECT_TRUE(text.data_manager.GetWord(1).parts.empty());
}

TEST(EnglishTextNormalizer, NumberStringFailsWithoutTouchingTheReading) {
  Normalizer n;
  // The starting text shows both outcomes: a failed call leaves it alone, and a successful one
  // replaces it instead of adding to it.
  std::string reading = "kept";
  EXPECT_FALSE(n.normalizer.NormalizeNumberString("1x", reading));   // 'x' is no input symbol
  EXPECT_FALSE(n.normalizer.NormalizeNumberString("1,0", reading));  // no complete path
  EXPECT_EQ(reading, "kept");
  EXPECT_TRUE(n.normalizer.NormalizeNumberString("1,000", reading));
  EXPECT_EQ(reading, "one thousand");
}

TEST(EnglishTextNormalizer, StreamFormReadsTheSame) {
  Normalizer n;
  MemoryStream stream;
  stream << n.normalizer;
  stream.ResetPointer();
  // This object never calls Load, so whatever it needs for reading numbers has to arrive through
  // the stream.
  EnglishTextNormalizer copy;
  stream >> copy;
  EXPECT_EQ(Normalize(copy, "abc12 1,000"), "abc twelve one thousand");
}

TEST(EnglishTextNormalizer, LoadRefusesNullAndMissingFiles) {
  EnglishTextNormalizer normalizer;
  // A null path throws, while a file that is absent or malformed only gives false.
  dwtest::ExpectThrowWithText<std::logic_error>([&] { normalizer.Load(nullptr); },
                                                "EnglishTextNormalizer::Load() nullptr");
  dwtest::TempDir dir;
  EXPECT_FALSE(normalizer.Load(dir.File("missing.fst").c_str()));
  // The line has three fields, one fewer than the arcs in NumberTransducer.
  EXPECT_FALSE(normalizer.Load(dir.Write("bad.fst", "0\t1\t2\n").c_str()));
}

}  // namespace
}  // namespace dwsinger2
