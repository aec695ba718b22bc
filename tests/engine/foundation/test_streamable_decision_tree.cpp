/*
 * Loads decision trees from a parenthesised text and a description of the questions, then asks
 * them for the answer to a row of features. A question finds its column through its place in the
 * description; a true condition leads to the first child, a false one to the second. The same
 * trees also pass through Encode and Decode to check their stream form. A refused load, from text
 * or stream, has to leave the tree empty, which shows as no answer and as a form of one zero
 * number.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_streamable_decision_tree.h"
#include "tests/engine/foundation/lexicon_test_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using lexicontest::Decode;
using lexicontest::Encode;
using lexicontest::U32;

// The first element names no question, so q0 reads column 0, q1 column 1 and q2 column 2. The word
// string does not bind q0 to text questions: tests below also ask it numeric ones.
const char* const DESCRIPTION = "((name) (q0 string) (q1) (q2 float))";

// All loads of one test share a directory and a tree, so a second Load replaces the two files and
// shows what happens to the tree loaded before.
struct TreeFiles {
  dwtest::TempDir dir;
  StreamableDecisionTree tree;

  bool Load(const std::string& tree_text, const std::string& description = DESCRIPTION) {
    return tree.Load(dir.Write("g2p.tree", tree_text), dir.Write("g2p.desc", description));
  }

  std::string Answer(const std::vector<std::string>& features) const {
    std::string answer = "(none)";
    // The flag decides, so a text left in `answer` by a failed estimate cannot pass for an answer.
    return tree.Estimate(features, answer) ? answer : "(none)";
  }
};

TEST(StreamableDecisionTree, SingleLeafAnswersAnyNonEmptyRow) {
  TreeFiles files;
  ASSERT_TRUE(files.Load("((0.3 ah))"));
  EXPECT_EQ(files.Answer({"anything"}), "ah");
  // An empty row gets no answer even from a leaf, which asks no question.
  EXPECT_EQ(files.Answer({}), "(none)");
  EXPECT_TRUE(files.tree.IsLeaf(0));
  // Node 1 does not exist in this tree; IsLeaf answers false for it and does not throw.
  EXPECT_FALSE(files.tree.IsLeaf(1));
}

TEST(StreamableDecisionTree, NumericQuestionsReadTheLeadingNumber) {
  struct Case {
    const char* question;
    const char* feature;
    const char* expected;
  };
  // The number at the start of the feature counts: leading blanks are skipped, text behind it is
  // ignored, and a feature without a number is taken as 0. So "4x" passes "> 3", "abc" passes ">
  // -1" and the empty feature equals 0.
  const Case cases[] = {
      {"> 3", "3", "no"},     {"> 3", "3.5", "yes"}, {"> 3", "abc", "no"}, {"> -1", "abc", "yes"},
      {"> 3", "4x", "yes"},   {"< 3", "2.9", "yes"}, {"< 3", "3", "no"},   {"= 2", "2", "yes"},
      {"= 2", " 2.0", "yes"}, {"= 2", "2.5", "no"},  {"= 0", "", "yes"},   {"> 3", "nan", "no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.question) + " of " + c.feature);
    TreeFiles files;
    ASSERT_TRUE(files.Load(std::string("((q0 ") + c.question + ") ((yes)) ((no)))"));
    EXPECT_EQ(files.Answer({c.feature}), c.expected);
  }
}

TEST(StreamableDecisionTree, IsQuestionComparesExactTextAndNeverMatchesEmpty) {
  TreeFiles files;
  ASSERT_TRUE(files.Load("((q1 is x) ((yes)) ((no)))"));
  EXPECT_EQ(files.Answer({"", "x"}), "yes");
  for (const char* feature : {"", "X", "x ", "y"}) {
    SCOPED_TRACE(feature);
    EXPECT_EQ(files.Answer({"", feature}), "no");
  }
  EXPECT_EQ(files.Answer({"x"}), "(none)");  // column 1 missing from the row
  EXPECT_TRUE(files.tree.Judge(0, "x"));
  // Node 1 is the "yes" leaf and has no condition to judge.
  EXPECT_THROW(files.tree.Judge(1, "x"), std::logic_error);
}

// The "yes" subtree is numbered completely before anything below the root's "no" child.
TEST(StreamableDecisionTree, NumbersChildrenInPairsYesSubtreeFirst) {
  TreeFiles files;
  ASSERT_TRUE(
      files.Load("((q0 is a)"
                 " ((q1 is b) ((q2 is d) ((L1)) ((L2))) ((L3)))"
                 " ((q1 is c) ((L4)) ((L5))))"));
  // The root is 0 with children 1 and 2. Below 1 lie 3 (q2) and 4 (L3), below 3 lie 5 and 6 (L1,
  // L2), and only then come 7 and 8 (L4, L5) below 2. Nodes 4 to 8 are therefore the leaves.
  const bool leaves[] = {false, false, false, false, true, true, true, true, true};
  for (unsigned long node = 0; node < 9; ++node) {
    SCOPED_TRACE(node);
    EXPECT_EQ(files.tree.IsLeaf(node), leaves[node]);
  }
  EXPECT_TRUE(files.tree.Judge(1, "b"));
  EXPECT_TRUE(files.tree.Judge(2, "c"));
  EXPECT_TRUE(files.tree.Judge(3, "d"));
  EXPECT_EQ(files.Answer({"a", "b", "d"}), "L1");
  EXPECT_EQ(files.Answer({"a", "b", "e"}), "L2");
  EXPECT_EQ(files.Answer({"a", "z", "d"}), "L3");
  EXPECT_EQ(files.Answer({"z", "c", "d"}), "L4");
  EXPECT_EQ(files.Answer({"z", "b", "d"}), "L5");
}

// Neither deep "yes" chains nor long "no" chains deepen the call stack.
TEST(StreamableDecisionTree, BuildsDeepYesChainsAndLongNoChains) {
  constexpr int DEPTH = 20000;
  std::string yes_chain;
  std::string no_chain;
  for (int i = 0; i < DEPTH; ++i) {
    // Node i has the next node as its first child, so its "no" leaf and closing bracket can only
    // be added by the second loop.
    yes_chain += "((q0 > " + std::to_string(i) + ") ";
    // Here the "yes" leaf is written at once and the next node is the second child, which leaves a
    // single bracket to close.
    no_chain += "((q0 < " + std::to_string(-i) + ") ((yes)) ";
  }
  yes_chain += "((deep))";
  no_chain += "((end))";
  for (int i = 0; i < DEPTH; ++i) {
    yes_chain += " ((no)))";
    no_chain += ")";
  }
  TreeFiles files;
  ASSERT_TRUE(files.Load(yes_chain));
  EXPECT_EQ(files.Answer({"1e9"}), "deep");
  // 5.5 passes the questions from "> 0" to "> 5" and leaves the chain at "> 6", while 1e9 passes
  // all 20000.
  EXPECT_EQ(files.Answer({"5.5"}), "no");
  ASSERT_TRUE(files.Load(no_chain));
  EXPECT_EQ(files.Answer({"1e9"}), "end");
  EXPECT_EQ(files.Answer({"-5.5"}), "yes");
}

TEST(StreamableDecisionTree, RefusesMalformedFilesAndStaysEmpty) {
  struct Case {
    const char* name;
    std::string tree;
    std::string description;
  };
  // Most rows spoil the tree text; the last three pair a good tree with a bad description, as
  // either file alone must be able to stop the load. The bad node in the no chain lies below a
  // valid root, so checking the root is not enough.
  const Case cases[] = {
      {"question missing from the description", "((q9 is a) ((y)) ((n)))", DESCRIPTION},
      {"only a yes child", "((q0 is a) ((y)))", DESCRIPTION},
      {"subtree that is an atom", "((q0 is a) y ((n)))", DESCRIPTION},
      {"leaf that is an atom", "(y)", DESCRIPTION},
      {"empty list", "()", DESCRIPTION},
      {"question that is an atom", "(q0 ((y)) ((n)))", DESCRIPTION},
      {"unknown operator", "((q0 ~ a) ((y)) ((n)))", DESCRIPTION},
      {"missing operand", "((q0 is) ((y)) ((n)))", DESCRIPTION},
      {"empty is operand", "((q0 is \"\") ((y)) ((n)))", DESCRIPTION},
      {"bad node deep in a no chain", "((q0 is a) ((y)) ((q1 is b) ((y)) (n)))", DESCRIPTION},
      {"tree not closed", "((q0 is a) ((y)) ((n))", DESCRIPTION},
      {"empty tree file", "", DESCRIPTION},
      {"repeated question", "((y))", "(h (q0) (q0))"},
      {"description element that is an atom", "((y))", "(h q0)"},
      {"description not closed", "((y))", "(h (q0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeFiles files;
    // A good tree is loaded first, so that a refused load which left it in place would still
    // answer "old".
    ASSERT_TRUE(files.Load("((old))"));
    EXPECT_FALSE(files.Load(c.tree, c.description));
    EXPECT_EQ(files.Answer({"a", "b", "c"}), "(none)");
    EXPECT_EQ(Encode(files.tree), U32(0));
  }
  StreamableDecisionTree tree;
  dwtest::TempDir dir;
  EXPECT_FALSE(tree.Load(dir.File("missing.tree"), dir.Write("g2p.desc", DESCRIPTION)));
  EXPECT_FALSE(tree.Load(dir.Write("g2p.tree", "((y))"), dir.File("missing.desc")));
}

TEST(StreamableDecisionTree, DescriptionWithOnlyItsFirstElementAllowsOnlyLeaves) {
  TreeFiles files;
  EXPECT_TRUE(files.Load("((y))", "(h)"));
  EXPECT_FALSE(files.Load("((q0 is a) ((y)) ((n)))", "(h)"));
}

// Four questions and five leaves make nine nodes, and 1.5, 2 and 0 are the three values. The
// corruption test computes its byte offsets from these counts, so a change here must be carried
// over there.
const char* const SAMPLE_TREE =
    "((q0 is a) ((q2 > 1.5) ((big)) ((small))) ((q1 = 2) ((two)) ((q1 < 0) ((negative)) ((other)))))";

TEST(StreamableDecisionTree, RoundTripsThroughItsStreamForm) {
  TreeFiles files;
  ASSERT_TRUE(files.Load(SAMPLE_TREE));
  StreamableDecisionTree loaded;
  Decode(Encode(files.tree), loaded);
  // The first five rows each reach a different leaf; the last one lacks column 1, which the root's
  // "no" child asks for.
  const std::vector<std::vector<std::string>> rows = {{"a", "", "2"},  {"a", "", "1"}, {"b", "2", ""},
                                                      {"b", "-1", ""}, {"b", "1", ""}, {"b"}};
  for (const auto& row : rows) {
    std::string expected;
    std::string answer;
    ASSERT_EQ(loaded.Estimate(row, answer), files.tree.Estimate(row, expected));
    EXPECT_EQ(answer, expected);
  }
  EXPECT_EQ(Encode(loaded), Encode(files.tree));

  const StreamableDecisionTree empty;
  EXPECT_EQ(Encode(empty), U32(0));
  // Decoding an empty form over a filled tree must drop the old nodes.
  Decode(U32(0), loaded);
  std::string answer;
  EXPECT_FALSE(loaded.Estimate({"a"}, answer));
}

// Texts hold no NUL byte in the stream form, so two answers or conditions that differ only after one would
// read back as one: the text load refuses them, and what it accepts reads back.
TEST(StreamableDecisionTree, TextLoadRefusesWhatItsStreamFormCannotHold) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string tree;
    bool loads;
  };
  // The s suffix keeps the full length of the literal; without it the string would end at the
  // first NUL and the case would test something else.
  const Case cases[] = {
      {"plain texts", SAMPLE_TREE, true},
      {"answers differing after a NUL", "((q0 is a) ((\"x\0y\")) ((\"x\0z\")))"s, false},
      {"a condition with a NUL", "((q0 is \"a\0b\") ((y)) ((q0 is a) ((y)) ((n))))"s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeFiles files;
    EXPECT_EQ(files.Load(c.tree), c.loads);
    StreamableDecisionTree loaded;
    EXPECT_NO_THROW(Decode(Encode(files.tree), loaded));
    EXPECT_EQ(Encode(loaded), Encode(files.tree));
  }
}

TEST(StreamableDecisionTree, RefusesCorruptStreamFormsAndStaysEmpty) {
  TreeFiles files;
  ASSERT_TRUE(files.Load(SAMPLE_TREE));
  const std::string sound = Encode(files.tree);
  // Nine nodes and three values; the four node arrays and the values end the form.
  constexpr std::size_t NODES = 9;
  constexpr std::size_t VALUES = 3;
  // Offsets are counted back from the end, whatever the length of the part before. The node arrays
  // take 4 + 1 + 4 + 4 = 13 bytes a node, so 117 for nine, and the values 12: the children start
  // 129 bytes before the end.
  const std::size_t children = sound.size() - (NODES * 13 + VALUES * 4);
  const std::size_t types = children + NODES * 4;
  // Skips the one-byte types and a further array of four bytes a node that no case patches.
  const std::size_t operands = types + NODES + NODES * 4;
  // Overwrites as many bytes as it is given, so the length and the later offsets stay as they
  // were.
  auto patched = [&](std::size_t at, const std::string& bytes) {
    return sound.substr(0, at) + bytes + sound.substr(at + bytes.size());
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A node stores its first child and the second follows it, so 8 is too large in nine nodes: the
  // second would be node 9. The operand is a condition index in node 0, a value index in node 1
  // and an answer index in node 3, which is the leaf "big".
  const Case cases[] = {
      {"root's child is the root", patched(children, U32(0))},
      {"child before its parent", patched(children + 4, U32(1))},
      {"no child beyond the tree", patched(children, U32(8))},
      {"child far beyond the tree", patched(children, U32(0xFFFFFFFFu))},
      {"unknown type", patched(types, std::string(1, '\x09'))},
      {"type never set", patched(types + 3, std::string(1, '\0'))},
      {"condition beyond the conditions", patched(operands, U32(2))},
      {"value beyond the values", patched(operands + 4, U32(3))},
      {"answer beyond the answers", patched(operands + 3 * 4, U32(6))},
      {"node count beyond the stream", patched(0, U32(0x7FFFFFFFu))},
      {"value count beyond the stream", patched(4, U32(0x7FFFFFFFu))},
      {"stream ends in the values", sound.substr(0, sound.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamableDecisionTree tree;
    Decode(sound, tree);
    EXPECT_THROW(Decode(c.bytes, tree), StreamException);
    EXPECT_EQ(Encode(tree), U32(0));
  }
}

}  // namespace
}  // namespace dwsinger2
