/*
 * Feeds scripted text to a tokenizer and compares each token together with the delimiter that
 * ended it. Two settings steer the result: the set of delimiters, and whether delimiters ahead of
 * a token are skipped or yield empty tokens. Most tests drain the stream until NextToken gives
 * false and then look at the state left behind; the later ones cover a size limit, throwing reads
 * and single characters.
 */
#include "engine/foundation/dw_stream_tokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedInputStream;

// Every token with the delimiter that ended it, until NextToken gives false.
std::vector<std::pair<std::string, char>> Drain(StreamTokenizer& tokenizer) {
  std::vector<std::pair<std::string, char>> tokens;
  while (tokenizer.NextToken()) {
    // Both getters describe the latest NextToken call, so their values are stored before the loop
    // asks for another token.
    tokens.emplace_back(tokenizer.GetToken(), tokenizer.GetLastDelimiter());
  }
  return tokens;
}

using Tokens = std::vector<std::pair<std::string, char>>;

TEST(StreamTokenizer, QuestionTableModeYieldsEmptyTokensBetweenAdjacentDelimiters) {
  ScriptedInputStream stream("\"a\",}");
  StreamTokenizer tokenizer(stream);
  tokenizer.SetSkipLeadingDelimiters(false);
  tokenizer.SetDelimiters("\",}");
  // The opening quote ends an empty token, the second quote ends "a", and the comma and brace each
  // follow a delimiter directly, giving two more empty ones. Nothing follows the brace, so no
  // token is made for the end.
  EXPECT_EQ(Drain(tokenizer), (Tokens{{"", '"'}, {"a", '"'}, {"", ','}, {"", '}'}}));
  EXPECT_TRUE(tokenizer.GetToken().empty());
  EXPECT_TRUE(tokenizer.IsEndOfStream());
  EXPECT_FALSE(tokenizer.NextToken());
}

TEST(StreamTokenizer, SkipsDelimitersBeforeWordsAndKeepsTheLastDelimiterAtTheEnd) {
  ScriptedInputStream stream("  ab\tc\r\n d");
  StreamTokenizer tokenizer(stream);
  // The newline and blank skipped before "d" are not recorded, so "d", which runs to the end of
  // the stream, still reports the '\r' that ended "c".
  EXPECT_EQ(Drain(tokenizer), (Tokens{{"ab", '\t'}, {"c", '\r'}, {"d", '\r'}}));
  EXPECT_TRUE(tokenizer.IsEndOfStream());
}

TEST(StreamTokenizer, LinesModeNeverYieldsEmptyLines) {
  ScriptedInputStream stream("one two\r\n\r\n\nthree\n");
  StreamTokenizer tokenizer(stream);
  tokenizer.SetDelimiters("\r\n");
  // The first '\r' ends the line and the rest of the run counts as leading delimiters of "three".
  EXPECT_EQ(Drain(tokenizer), (Tokens{{"one two", '\r'}, {"three", '\n'}}));
  tokenizer.SetDefaultDelimiters();
  EXPECT_FALSE(tokenizer.NextToken());
}

TEST(StreamTokenizer, EmptyStreamGivesNoToken) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    ScriptedInputStream stream("");
    StreamTokenizer tokenizer(stream);
    tokenizer.SetSkipLeadingDelimiters(skip);
    EXPECT_FALSE(tokenizer.NextToken());
    EXPECT_TRUE(tokenizer.GetToken().empty());
    EXPECT_TRUE(tokenizer.IsEndOfStream());
    EXPECT_EQ(tokenizer.GetLastDelimiter(), 0);
  }
}

TEST(StreamTokenizer, MaximumTokenSizeStopsCollecting) {
  ScriptedInputStream stream("abcd,e");
  StreamTokenizer tokenizer(stream);
  tokenizer.SetSkipLeadingDelimiters(false);
  tokenizer.SetDelimiters(",");
  EXPECT_THROW(
      {
        try {
          tokenizer.SetMaxTokenSize(0);
        } catch (const std::logic_error& e) {
          // The text is compared here and the exception thrown on, so that the outer EXPECT_THROW
          // can check its type.
          EXPECT_STREQ(e.what(), "StreamTokenizer::SetMaxTokenSize() Max size is 0.");
          throw;
        }
      },
      std::logic_error);
  tokenizer.SetMaxTokenSize(3);
  // False does not always mean that the stream has ended: here the limit of 3 was reached, and the
  // token still holds what was collected.
  EXPECT_FALSE(tokenizer.NextToken());
  EXPECT_EQ(tokenizer.GetToken(), "abc");
  // The rest of the stream is read on from where the limit stopped.
  EXPECT_EQ(Drain(tokenizer), (Tokens{{"d", ','}, {"e", ','}}));
}

TEST(StreamTokenizer, ThrowingStreamEndsTheTokenWithoutRethrowing) {
  ScriptedInputStream stream("ab cd");
  // The second read fails once, after "a" was collected, so that token is delivered. No character
  // is lost, as the next token starts at "b".
  stream.ThrowOnCall(2);
  StreamTokenizer tokenizer(stream);
  EXPECT_TRUE(tokenizer.NextToken());
  EXPECT_EQ(tokenizer.GetToken(), "a");
  EXPECT_FALSE(tokenizer.IsEndOfStream());
  EXPECT_EQ(Drain(tokenizer), (Tokens{{"b", ' '}, {"cd", ' '}}));

  ScriptedInputStream failing("ab");
  failing.ThrowOnCall(1);
  StreamTokenizer first_read_fails(failing);
  EXPECT_FALSE(first_read_fails.NextToken());
  EXPECT_TRUE(first_read_fails.GetToken().empty());
}

TEST(StreamTokenizer, GetCharClearsTheCharacterAtTheEnd) {
  ScriptedInputStream stream("x");
  StreamTokenizer tokenizer(stream);
  char ch = 'q';
  EXPECT_TRUE(tokenizer.GetChar(ch));
  EXPECT_EQ(ch, 'x');
  // The end is noticed only when a read finds nothing, not when the last character is taken.
  EXPECT_FALSE(tokenizer.IsEndOfStream());
  EXPECT_FALSE(tokenizer.GetChar(ch));
  EXPECT_EQ(ch, 0);
  EXPECT_TRUE(tokenizer.IsEndOfStream());
}

}  // namespace
}  // namespace dwsinger2
