/*
 * Checks how a text is cut into tokens and the delimiters that follow them, kept in two lists of
 * equal length. Entry i of the second list is what stood after token i, so joining the two in turn
 * gives the text back. The last entry is empty when a non-empty text ends without a delimiter.
 */
#include "engine/foundation/dw_string_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dwsinger2 {
namespace {

using Strings = std::vector<std::string>;

TEST(StringTokenizer, SplitsAndKeepsFollowingDelimiters) {
  struct Case {
    const char* name;
    std::string text;
    std::string delimiters;
    bool merge;
    Strings tokens;
    Strings delimiters_after;
  };
  // A delimiter closes the token before it, so "a," ends after one token, while an unmerged "a,,"
  // gives "a" and an empty one. Merging joins a run of delimiters but keeps the empty token before
  // a leading run, as in ",,a".
  const Case cases[] = {
      {"a,b", "a,b", ",", false, {"a", "b"}, {",", ""}},
      {"a,b merged", "a,b", ",", true, {"a", "b"}, {",", ""}},
      {"a,,b", "a,,b", ",", false, {"a", "", "b"}, {",", ",", ""}},
      {"a,,b merged", "a,,b", ",", true, {"a", "b"}, {",,", ""}},
      {",a", ",a", ",", false, {"", "a"}, {",", ""}},
      {",,a merged", ",,a", ",", true, {"", "a"}, {",,", ""}},
      {"a,", "a,", ",", false, {"a"}, {","}},
      {"a, merged", "a,", ",", true, {"a"}, {","}},
      {"a,,", "a,,", ",", false, {"a", ""}, {",", ","}},
      {"a,, merged", "a,,", ",", true, {"a"}, {",,"}},
      {"lone delimiter", ",", ",", false, {""}, {","}},
      {"empty text", "", ",", false, {}, {}},
      {"empty text, no delimiters", "", "", true, {}, {}},
      {"no delimiter in text", "abc", ",", false, {"abc"}, {""}},
      {"empty delimiter set", "a,b", "", false, {"a,b"}, {""}},
      {"several delimiters", "a b\tc", " \t", false, {"a", "b", "c"}, {" ", "\t", ""}},
      {"mixed run merged", "a \t b", " \t", true, {"a", "b"}, {" \t ", ""}},
      {"multibyte text", "\xE3\x81\x82|\xE3\x81\x84", "|", false, {"\xE3\x81\x82", "\xE3\x81\x84"}, {"|", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StringTokenizer tokenizer(c.text, c.delimiters, c.merge);
    EXPECT_EQ(tokenizer.GetTokens(), c.tokens);
    EXPECT_EQ(tokenizer.GetDelimiters(), c.delimiters_after);
  }
}

TEST(StringTokenizer, FillsTheCallersVectorAfterEmptyingIt) {
  Strings tokens{"old", "stuff", "here"};
  const StringTokenizer tokenizer("x;y", ";", false, &tokens);
  EXPECT_EQ(tokens, (Strings{"x", "y"}));
  // GetTokens() hands out the caller's own vector, so that vector has to outlive such use of the
  // tokenizer.
  EXPECT_EQ(&tokenizer.GetTokens(), &tokens);
  EXPECT_EQ(tokenizer.GetDelimiters(), (Strings{";", ""}));
}

}  // namespace
}  // namespace dwsinger2
