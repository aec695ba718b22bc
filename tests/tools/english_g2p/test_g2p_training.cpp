/*
 * Checks the steps that turn pronunciations into decision trees. Phonemes are split into onset,
 * vowel and coda answers, a WagonTable writes such answers and their features as training text,
 * and CompactWagonTree shortens a trained tree. The last test closes the loop by loading the
 * shortened tree with the table's description into the engine's StreamableDecisionTree.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_streamable_decision_tree.h"
#include "tests/support/dw_temp_dir.h"
#include "tools/english_g2p/dw_g2p_training.h"

namespace dwtools {
namespace {

TEST(G2pTraining, SyllableAnswersSplitAroundTheVowels) {
  struct Case {
    std::vector<std::string> phonemes;
    const char* onset;
    const char* vowel;
    const char* coda;
  };
  const Case cases[] = {
      {{"s", "t", "r", "ey", "t"}, "s/t/r", "ey", "t"},
      {{"iy", "t"}, "-", "iy", "t"},
      {{"k", "ae"}, "k", "ae", "-"},
      {{"er"}, "-", "er", "-"},
      {{"ih", "ax"}, "-", "ih/ax", "-"},  // two vowels stay one answer
      {{"m"}, "m", "-", "-"},             // no vowel: all onset
  };
  for (const Case& c : cases) {
    // The label takes the first phoneme, so a case needs at least one.
    SCOPED_TRACE(c.phonemes.front());
    const SyllableAnswers answers = AnswersOf({c.phonemes, 1});
    EXPECT_EQ(answers.onset, c.onset);
    EXPECT_EQ(answers.vowel, c.vowel);
    EXPECT_EQ(answers.coda, c.coda);
  }
}

TEST(G2pTraining, WagonTableWritesRowsAndBothDescriptions) {
  WagonTable table("onset", {"letters", "first1"}, 1);
  table.Add("s/t", {"3", "s"});
  table.Add("-", {"2", "e"});
  table.Add("s/t", {"4", "s"});
  EXPECT_EQ(table.Data(), "s/t 3 s\n- 2 e\ns/t 4 s\n");
  // Answers and text values are listed once each and sorted: "s/t" was added twice and first, yet
  // stands once, after "-". The letters column holds numbers and becomes float.
  EXPECT_EQ(table.WagonDescription(), "((onset - s/t)\n(letters float)\n(first1 e s)\n)\n");
  EXPECT_EQ(table.Description(), "((onset)\n(letters)\n(first1)\n)\n");
  // Fields are separated by spaces, so a row is refused when it has too few values, a value
  // holding a space or an empty answer.
  EXPECT_THROW(table.Add("s", {"3"}), std::invalid_argument);
  EXPECT_THROW(table.Add("s", {"3", "a b"}), std::invalid_argument);
  EXPECT_THROW(table.Add("", {"3", "s"}), std::invalid_argument);
  // The refused rows left nothing behind.
  EXPECT_EQ(table.Data(), "s/t 3 s\n- 2 e\ns/t 4 s\n");
}

TEST(G2pTraining, CompactTreeKeepsTheAnswersOfWagonsLeaves) {
  // As wagon writes a tree: each leaf lists the counts of every answer, then the answer it gives.
  const std::string wagon_tree =
      "((first1 is s)\n"
      " (((s/t 2) (- 0) (d 0) s/t))\n"
      " ((letters < 2.5)\n"
      "  (((s/t 0) (- 1) (d 0) -))\n"
      "  (((s/t 0) (- 0) (d 1) d))))\n"
      ";; entropy 0 perplexity 1\n";
  // Each leaf keeps only its final answer: the counts go, and so does the ";;" line.
  const std::string compact = CompactWagonTree(wagon_tree);
  EXPECT_EQ(compact, "((first1 is s)\n((s/t))\n((letters < 2.5)\n((-))\n((d))))\n");

  dwtest::TempDir dir;
  WagonTable table("onset", {"letters", "first1"}, 1);
  dwsinger2::StreamableDecisionTree tree;
  // The table has no rows here, as this description needs only the feature names.
  ASSERT_TRUE(tree.Load(dir.Write("t.tree", compact), dir.Write("t.desc", table.Description())));
  struct Case {
    std::vector<std::string> features;
    const char* answer;
  };
  // The first branch is the yes side. {"2", "e"} fails "first1 is s", then passes 2 < 2.5 and
  // gives "-"; with 4 letters it ends at "d".
  const Case cases[] = {{{"3", "s"}, "s/t"}, {{"2", "e"}, "-"}, {{"4", "e"}, "d"}};
  for (const Case& c : cases) {
    std::string answer;
    ASSERT_TRUE(tree.Estimate(c.features, answer));
    EXPECT_EQ(answer, c.answer);
  }

  EXPECT_EQ(CompactWagonTree("(((a 1) a))"), "((a))\n");
  // In order: empty text, text that is no list, a question with one branch, a question without its
  // operand, and a leaf with counts but no answer.
  for (const char* bad :
       {"", "no list", "((first1 is s) (((a 1) a)))", "((first1 is) ((a)) ((b)))", "(((a 1) (b 2)))"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CompactWagonTree(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace dwtools
