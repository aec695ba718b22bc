/*
 * Checks how HmmModel loads decision trees and PDFs from byte ranges of a voice file, selects a
 * PDF for a phoneme and state, and goes to and from its stream form. Selection picks a tree by
 * state and context, follows its questions to a leaf, and counts that leaf from the tree's first
 * PDF. The first float of a test PDF is its own number, so a test can read off which one was
 * chosen. Bad trees and ranges make Load return false, whereas a PDF region that ends too soon
 * throws StreamException.
 */
#include "engine/parameters/dw_hmm_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "tests/engine/parameters/hmm_fixtures.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_hmm_voice_writer.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmVoiceWriter;
using dwtest::NumberedPdfs;
using dwtest::Phoneme;

// Two trees over three questions: state 0 asks "C-a" then C-i; state 1 serves only "a" with one leaf.
const char* const TWO_TREES =
    "QS \"C-a\" { \"*-a+*\" }\n"
    "QS C-i {*-i+*,*-u+*}\n"
    "QS C-o { \"*-o+*\" }\n"
    "{*}[2]\n"
    "{\n"
    "   0 \"C-a\"  -1 \"mcp_s2_2\"\n"
    "  -1 C-i \"mcp_s2_3\" 0\n"
    "}\n"
    "{*-a+*}[3]\n"
    "\"mcp_s3_1\"\n";

class HmmModelTest : public ::testing::Test {
 protected:
  // Loads a model of vector length 1, one window, from a tree text and a PDF region laid out in one file.
  bool LoadFromFile(const std::string& tree, const std::vector<std::uint32_t>& counts, bool enciphered = false) {
    // Each PDF has two floats, and the numbering runs on across trees: counts {3, 1} give PDFs 0
    // to 3, with PDF 3 belonging to the second tree.
    const std::string pdfs = HmmVoiceWriter::Pdfs(counts, NumberedPdfs(Total(counts), 2));
    // Each region is scrambled by itself before the two are joined. The ranges below use the plain
    // sizes in both cases, so scrambling has to preserve the length.
    const std::string file_bytes = enciphered ? HmmVoiceWriter::Scrambled(tree) + HmmVoiceWriter::Scrambled(pdfs)
                                              : tree + pdfs;
    ConverterFromStringToInputStream file(file_bytes);
    // Both ends of a range are inclusive, hence the - 1: a tree text of 100 bytes spans 0 to 99
    // and the PDFs start at 100.
    const StreamPosition tree_range{0, tree.size() - 1};
    const StreamPosition pdf_range{tree.size(), tree.size() + pdfs.size() - 1};
    return model_.Load(file, enciphered, pdf_range, tree_range, 1, 1, false);
  }

  static unsigned Total(const std::vector<std::uint32_t>& counts) {
    unsigned total = 0;
    for (const std::uint32_t count : counts) total += count;
    return total;
  }

  // The number of the PDF selected for the phoneme and state, or -1 for none.
  int Selected(const std::string& phoneme, std::uint64_t state) const {
    PdfInfo info;
    info.context = Phoneme(phoneme);
    info.state = state;
    const float* pdf = model_.Select(info);
    return pdf == nullptr ? -1 : static_cast<int>(pdf[0]);
  }

  // The pool is built on the analyzer and the model on the pool, so these members must keep their
  // order.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
  HmmModel model_{pool_};
};

TEST_F(HmmModelTest, TreesSelectTheirPdfsByStateAndContext) {
  // Both passes load into the same model, so the second also shows that Load replaces the earlier
  // content instead of adding to it.
  for (const bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    ASSERT_TRUE(LoadFromFile(TWO_TREES, {3, 1}, enciphered));
    EXPECT_EQ(model_.GetNumTrees(), 2u);
    EXPECT_EQ(model_.GetPdfSize(), 2u);
    // The quotes are part of the question's name, so the bare C-a is another name, which this text
    // does not define.
    EXPECT_EQ(model_.GetQuestions().GetQuestionIndex("\"C-a\""), 0u);
    EXPECT_EQ(model_.GetQuestions().GetQuestionIndex("C-a"), HmmQuestionTable::INVALID_INDEX);
    struct Case {
      const char* phoneme;
      std::uint64_t state;
      int pdf;
    };
    // A node line holds its id, a question, the child for "no" and the child for "yes". "u" fails
    // "C-a" and moves to node -1, where C-i also lists *-u+* and leads to leaf 0. "e" fails both
    // questions and ends at "mcp_s2_3", which is PDF 2. The header numbers [2] and [3] stand for
    // states 0 and 1.
    const Case cases[] = {
        {"a", 0, 1},  // leaf "…_2" is PDF 1 of tree 0
        {"u", 0, 0},  // integer child 0
        {"e", 0, 2},
        {"a", 1, 3},  // the state-1 tree: its single leaf, after tree 0's three PDFs
        {"e", 1, 2},  // not served by the state-1 tree: tree 0
        {"e", 4, 2},  // no tree for the state: tree 0
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.phoneme) + " " + std::to_string(c.state));
      EXPECT_EQ(Selected(c.phoneme, c.state), c.pdf);
    }
    EXPECT_EQ(model_.GetTreeIndex(1, Phoneme("a")), 1u);
    // The index counts within the given tree, and the tree's own context is not checked: "e" gets
    // the only leaf of tree 1 although Select would send it to tree 0.
    EXPECT_EQ(model_.GetPdfIndex(1, Phoneme("e")), 0u);
    dwtest::ExpectThrowWithText<std::out_of_range>([&] { model_.GetPdfIndex(2, Phoneme("a")); },
                                                   "SymthModel::GetPdfIndex() Tree index is out of range.");
  }
}

TEST_F(HmmModelTest, LeafNamesCountFromOneAndIntegerChildrenFromZero) {
  const std::string tree =
      "QS C-a {*-a+*}\n"
      "{*}[2]\n{\n 0 C-a \"dur_s2_23\" 5\n";  // no closing brace: the region's end ends the tree
  // 30 PDFs keep both leaves in range. "e" takes the "no" child, whose name ends in 23 and so
  // means PDF 22; "a" takes the "yes" child, where the integer 5 is used as it stands.
  ASSERT_TRUE(LoadFromFile(tree, {30}));
  EXPECT_EQ(Selected("a", 0), 5);
  EXPECT_EQ(Selected("e", 0), 22);
}

TEST_F(HmmModelTest, AModelWithoutTreesServesPdfZero) {
  // A one-byte tree range counts as no tree region, as does a range whose begin is above its end.
  const std::string pdfs = HmmVoiceWriter::Pdfs({2}, NumberedPdfs(2, 2));
  // The extra leading byte makes the PDF region start at 1, so its inclusive end is pdfs.size(). A
  // loader that ignored the start would misread the count.
  ConverterFromStringToInputStream file("Q" + pdfs);
  for (const StreamPosition tree : {StreamPosition{0, 0}, StreamPosition{5, 1}}) {
    ASSERT_TRUE(model_.Load(file, false, {1, pdfs.size()}, tree, 1, 1, false));
    EXPECT_EQ(model_.GetNumTrees(), 0u);
    EXPECT_EQ(Selected("a", 0), 0);
    EXPECT_EQ(Selected("e", 3), 0);
    // Tree index 0 is accepted even though the model has no trees.
    EXPECT_EQ(model_.GetPdfIndex(0, Phoneme("a")), 0u);
  }
  // With no PDF at all there is nothing to point at.
  const std::string empty = HmmVoiceWriter::Pdfs({0}, {});
  ConverterFromStringToInputStream empty_file(empty);
  // The region holds only a count of 0. Loading still succeeds, and it is the selection that comes
  // back null.
  ASSERT_TRUE(model_.Load(empty_file, false, {0, empty.size() - 1}, {0, 0}, 1, 1, false));
  EXPECT_EQ(Selected("a", 0), -1);
}

TEST_F(HmmModelTest, RefusesTreesThatLeadOutsideTheirTables) {
  struct Case {
    const char* name;
    std::string tree;
    std::vector<std::uint32_t> counts;
  };
  const std::string questions = "QS C-a {*-a+*}\nQS C-i {*-i+*}\n";
  // Leaf limits apply per tree: with 2 PDFs only leaves 0 and 1 are valid, so "x_3", meaning 2, is
  // refused, and so is the integer 2 even where the next tree owns a PDF at that place. Negative
  // children name nodes. Such a node needs a line of its own and may be named as a child only
  // once, which also rules out a node that leads back to itself.
  const Case cases[] = {
      {"undefined question", questions + "{*}[2]\n{\n 0 C-e 0 1\n}\n", {2}},
      {"question defined twice", questions + "QS C-a {*-e+*}\n", {1}},
      // A refused pattern empties the question table, so "C-a" would come to ask C-y's patterns.
      {"question with a refused pattern",
       questions + "QS C-x {a-b}\nQS C-y {*-y+*}\n{*}[2]\n{\n 0 C-a 0 1\n}\n", {2}},
      {"leaf at its tree's PDF count", questions + "{*}[2]\n{\n 0 C-a 0 \"x_3\"\n}\n", {2}},
      {"leaf of the next tree", questions + "{*}[2]\n{\n 0 C-a 0 2\n}\n{*}[3]\n\"x_1\"\n", {2, 1}},
      {"single leaf past the count", questions + "{*}[2]\n\"x_2\"\n", {1}},
      {"leaf name without digits", questions + "{*}[2]\n{\n 0 C-a 0 \"leaf\"\n}\n", {2}},
      {"undefined node", questions + "{*}[2]\n{\n 0 C-a 0 -1\n}\n", {2}},
      {"positive node id", questions + "{*}[2]\n{\n 0 C-a 0 -1\n 1 C-i 0 1\n}\n", {2}},
      {"node named twice", questions + "{*}[2]\n{\n 0 C-a -1 -1\n -1 C-i 0 1\n}\n", {2}},
      {"node naming itself", questions + "{*}[2]\n{\n 0 C-a 0 -1\n -1 C-i -1 1\n}\n", {2}},
      {"node id beyond the lines", questions + "{*}[2]\n{\n 0 C-a 0 -7\n -7 C-i 0 1\n}\n", {2}},
      {"node line cut short", questions + "{*}[2]\n{\n 0 C-a 0", {2}},
      {"header brace order", questions + "}*{[2]\n\"x_1\"\n", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused load must leave neither trees nor PDFs behind, so that no selection can run
    // through half-built tables.
    EXPECT_FALSE(LoadFromFile(c.tree, c.counts));
    EXPECT_EQ(model_.GetNumTrees(), 0u);
    EXPECT_EQ(model_.GetNumPdfs(), 0u);
  }
}

TEST_F(HmmModelTest, ShortPdfRegionThrows) {
  struct Case {
    const char* name;
    std::string pdfs;
  };
  // Three PDFs of two floats need 24 bytes, but only 16 follow the count. Three bytes are too few
  // for a 32-bit count. The largest possible count must end in the same exception as a plain
  // shortage, not in a failed allocation.
  const Case cases[] = {
      {"floats missing", HmmVoiceWriter::Pdfs({3}, NumberedPdfs(2, 2))},
      {"count missing", std::string(3, '\0')},
      {"count beyond every size", HmmVoiceWriter::Pdfs({0xFFFFFFFFu}, NumberedPdfs(1, 2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterFromStringToInputStream file(c.pdfs);
    dwtest::ExpectThrowWithText<StreamException>(
        [&] { model_.Load(file, false, {0, c.pdfs.size() - 1}, {0, 0}, 1, 1, false); }, "Failed to load voice file.");
  }
}

TEST_F(HmmModelTest, RefusesRegionsTheFileDoesNotHoldAndEmptyLayouts) {
  const std::string pdfs = HmmVoiceWriter::Pdfs({1}, NumberedPdfs(1, 2));
  ConverterFromStringToInputStream file(pdfs);
  // One byte too long: the end is inclusive, so the last valid value is pdfs.size() - 1.
  EXPECT_FALSE(model_.Load(file, false, {0, pdfs.size()}, {0, 0}, 1, 1, false));
  EXPECT_FALSE(model_.Load(file, false, {0, pdfs.size() - 1}, {2, 1000}, 1, 1, false));
  // First a vector length of 0, then a window count of 0; the ranges themselves are valid in both
  // calls.
  EXPECT_FALSE(model_.Load(file, false, {0, pdfs.size() - 1}, {0, 0}, 0, 1, false));
  EXPECT_FALSE(model_.Load(file, false, {0, pdfs.size() - 1}, {0, 0}, 1, 0, false));
  // The same stream and model load once the arguments are right, so the refusals above must spoil
  // neither.
  EXPECT_TRUE(model_.Load(file, false, {0, pdfs.size() - 1}, {0, 0}, 1, 1, false));
}

TEST_F(HmmModelTest, StreamFormRoundTripsTheSingleLeafTreeToo) {
  ASSERT_TRUE(LoadFromFile(TWO_TREES, {3, 1}));
  const std::string saved = dwtest::StreamForm(model_);
  HmmModel copy(pool_);
  dwtest::ReadBack(saved, copy);
  // Comparing the bytes of a second save covers the saved fields that have no getter, too.
  EXPECT_EQ(dwtest::StreamForm(copy), saved);
  ASSERT_EQ(copy.GetNumTrees(), 2u);
  // A tree without questions is kept as one child, its leaf 0. Counted from the tree's first PDF,
  // that gives PDF 3 + 0 = 3 below.
  EXPECT_EQ(copy.GetTree(1).GetChildren(), std::vector<std::int32_t>{0});
  EXPECT_EQ(copy.GetTree(1).GetState(), 1u);
  PdfInfo info;
  info.context = Phoneme("a");
  info.state = 1;
  ASSERT_NE(copy.Select(info), nullptr);
  EXPECT_EQ(copy.Select(info)[0], 3.0f);
  // An empty model reads back empty.
  HmmModel empty(pool_);
  dwtest::ReadBack(dwtest::StreamForm(HmmModel(pool_)), empty);
  EXPECT_EQ(empty.GetNumPdfs(), 0u);
}

TEST_F(HmmModelTest, StreamFormRefusesTreesOutsideThePdfs) {
  ASSERT_TRUE(LoadFromFile(TWO_TREES, {3, 1}));
  std::string saved = dwtest::StreamForm(model_);
  // L, W, M, float count, first-PDF count, tree count, then the floats: drop the last PDF.
  const std::uint32_t fewer = 6;
  // The float count starts after 9 bytes. With the two counts behind it, it takes 3 * 4 bytes, so
  // the floats begin at 21.
  saved.replace(9, 4, std::string(reinterpret_cast<const char*>(&fewer), 4));
  // Count and data shrink together, so the floats still read correctly. PDFs 0 to 2 remain while
  // the leaf of tree 1 still means PDF 3, and that mismatch is what has to be refused.
  saved.erase(21 + 6 * 4, 2 * 4);
  HmmModel copy(pool_);
  EXPECT_THROW(dwtest::ReadBack(saved, copy), StreamException);
  // The failed read must not leave trees in the target that point past its PDFs.
  EXPECT_EQ(copy.GetNumTrees(), 0u);
}

}  // namespace
}  // namespace dwsinger2
