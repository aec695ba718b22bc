#include "engine/foundation/dw_lisp_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// A chain as text: atoms between bars, nested lists in parentheses.
std::string Show(const LispData* chain) {
  std::string shown;
  for (const LispData* node = chain; node != nullptr; node = node->GetNext()) {
    if (!shown.empty()) shown += ' ';
    shown += node->IsList() ? "(" + Show(node->GetList()) + ")" : "|" + node->GetText() + "|";
  }
  return shown;
}

std::unique_ptr<LispData> ReadText(const std::string& text) {
  dwtest::ScriptedInputStream in(text);
  return LispReader().Read(in);
}

TEST(LispReader, ReadsTheSyntaxOfAtomsListsAndQuotes) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // null: nothing is read
  };
  const Case cases[] = {
      {"atom, nested list, quoted atom", "(a (b c) \"d e\")", "|a| (|b| |c|) |d e|"},
      {"blanks before and inside", " \t\r\n(a\tb\r\nc )", "|a| |b| |c|"},
      {"only the first list", "(a) (b)", "|a|"},
      {"empty quotes give no atom", "(\"\" a)", "|a|"},
      {"empty list", "()", "||"},
      {"empty list with blanks", "(  )", "||"},
      {"nested empty list", "(())", "(||)"},
      {"quotes inside a token", "(a\"b c\"d)", "|ab cd|"},
      {"parentheses inside quotes", "(\"(x)\" y)", "|(x)| |y|"},
      {"list inside a token", "(a(b)c)", "(|b|) |ac|"},
      {"quote after a backslash is kept", "(a\\\"b c)", "|a\\\"b| |c|"},
      {"quote after two backslashes is kept", "(a\\\\\"b)", "|a\\\\\"b|"},
      {"no comment syntax", "(; a)", "|;| |a|"},
      {"empty stream", "", nullptr},
      {"blanks only", "  \n ", nullptr},
      {"letter before the list", "x (a)", nullptr},
      {"end inside the list", "(a (b c)", nullptr},
      {"end inside quotes", "(a \"b)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<LispData> read = ReadText(c.text);
    if (c.expected == nullptr) {
      EXPECT_EQ(read, nullptr);
    } else {
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(Show(read.get()), c.expected);
    }
  }
}

TEST(LispReader, ReturnsNullWhenTheStreamFails) {
  dwtest::ScriptedInputStream in("(a b c)");
  in.ThrowOnCall(4);
  EXPECT_EQ(LispReader().Read(in), nullptr);
}

// Nesting far deeper than any call stack could recurse reads and deletes without overflow.
TEST(LispReader, ReadsAndDeletesVeryDeepAndLongTrees) {
  constexpr int DEPTH = 300000;
  std::string text = std::string(DEPTH, '(') + "x" + std::string(DEPTH, ')');
  std::unique_ptr<LispData> deep = ReadText(text);
  ASSERT_NE(deep, nullptr);
  int depth = 1;
  const LispData* node = deep.get();
  while (node->IsList()) {
    node = node->GetList();
    ++depth;
  }
  EXPECT_EQ(depth, DEPTH);
  EXPECT_EQ(node->GetText(), "x");
  deep.reset();

  std::string wide = "(";
  for (int i = 0; i < DEPTH; ++i) wide += "(a) ";
  std::unique_ptr<LispData> chain = ReadText(wide + ")");
  ASSERT_NE(chain, nullptr);
  chain->Clear();
  EXPECT_EQ(chain->GetNext(), nullptr);
  EXPECT_EQ(chain->GetList(), nullptr);
  EXPECT_EQ(chain->GetText(), "");

  // An unclosed deep list is deleted on the way out too.
  EXPECT_EQ(ReadText(std::string(DEPTH, '(') + "x"), nullptr);
}

}  // namespace
}  // namespace dwsinger2
