/*
 * Builds small CRF models, passes them through their byte form and checks which labels a Tagger
 * picks or which message it leaves when it refuses. Each test fills a CrfModelContent, turns it
 * into a Model and builds a Tagger on a reference to it, so the model pointer has to outlive the
 * tagger. Rows go in with Add, Parse chooses the labels and BestLabel reads them back by position.
 * Clear has to come before the next sequence when a tagger is used again.
 */
#include "engine/foundation/crf/dw_crf_tagger.h"

#include <gtest/gtest.h>

#include "tests/support/dw_crf_model_writer.h"

namespace dwsinger2::crf {
namespace {

std::unique_ptr<Model> MakeModelFromBytes(const std::string& bytes) {
  std::string error;
  std::unique_ptr<Model> model = Model::FromBytes(bytes, error);
  // An ASSERT macro cannot stand in a function that returns a value, so a failed load is only
  // recorded here and the null pointer still reaches the caller.
  EXPECT_NE(model, nullptr) << error;
  return model;
}

std::unique_ptr<Model> MakeModel(const dwtest::CrfModelContent& content) {
  return MakeModelFromBytes(dwtest::WriteCrfModel(content));
}

// Clears first, so one tagger can serve several calls in a row without keeping rows of the
// sequence before.
std::vector<std::string> Tag(Tagger& tagger, const std::vector<std::vector<const char*>>& rows) {
  tagger.Clear();
  for (const auto& row : rows) EXPECT_TRUE(tagger.Add(row.size(), row.data())) << tagger.What();
  EXPECT_TRUE(tagger.Parse()) << tagger.What();
  std::vector<std::string> tags;
  for (unsigned long i = 0; i < tagger.Size(); ++i) tags.push_back(tagger.BestLabel(i));
  return tags;
}

TEST(CrfTagger, TemplatesReachNeighboursAndBoundaryMarkers) {
  // One feature per expansion; each makes label "hit" win at the token where it fires.
  struct Case {
    const char* name;
    const char* templ;
    const char* feature;
    int token;
  };
  // A macro gives row offset, then column. Boundary markers count the distance outside the
  // sequence: offset -2 at token 0 gives _B-2, and offset 2 at token 1 reaches position 3, one
  // past the last index 2, so it gives _B+1.
  const Case cases[] = {
      {"current token", "U:%x[0,0]", "U:b", 1},
      {"previous token", "U:%x[-1,0]", "U:a", 1},
      {"second column of the next token", "U:%x[1,1]", "U:Y", 0},
      {"before the start", "U:%x[-2,0]", "U:_B-2", 0},
      {"first before the start", "U:%x[-1,0]", "U:_B-1", 0},
      {"after the end", "U:%x[2,0]", "U:_B+1", 1},
      {"two columns", "U:%x[0,0]/%x[0,1]", "U:c/Z", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::CrfModelContent content;
    content.labels = {"miss", "hit"};
    content.column_count = 2;
    content.templates = {c.templ};
    // Weights stand in label order, so the feature adds 1 to "hit". Elsewhere both labels score 0
    // and the tie has to fall to "miss", the first label.
    content.features = {{c.feature, {0.0f, 1.0f}}};
    const std::unique_ptr<Model> model = MakeModel(content);
    Tagger tagger(*model);
    std::vector<std::string> expected(3, "miss");
    expected[c.token] = "hit";
    EXPECT_EQ(Tag(tagger, {{"a", "X"}, {"b", "Y"}, {"c", "Z"}}), expected);
  }
}

TEST(CrfTagger, BigramWeightsLinkAdjacentLabels) {
  dwtest::CrfModelContent content;
  content.labels = {"x", "y"};
  content.templates = {"U:%x[0,0]", "B"};
  // Token "a" prefers x slightly; any label after x strongly prefers y.
  content.features = {{"U:a", {0.5f, 0.0f}}, {"B", {-2.0f, 2.0f, 0.0f, 0.0f}}};
  const std::unique_ptr<Model> model = MakeModel(content);
  Tagger tagger(*model);
  // The four weights of "B" are indexed by previous label times 2 plus current label. The path x y
  // x scores 0.5 + 2 + 0 + 0.5 = 3, against 2.5 for y x y. A single token has no pair, so only the
  // 0.5 for x counts.
  EXPECT_EQ(Tag(tagger, {{"a"}, {"a"}, {"a"}}), (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(Tag(tagger, {{"a"}}), (std::vector<std::string>{"x"}));
}

TEST(CrfTagger, RefusesShortRowsAndBadTemplates) {
  dwtest::CrfModelContent content;
  content.labels = {"x", "y"};
  content.column_count = 2;
  content.templates = {"U:%x[0,0]"};
  const std::unique_ptr<Model> model = MakeModel(content);
  Tagger tagger(*model);
  const char* one[] = {"a"};
  EXPECT_FALSE(tagger.Add(1, one));
  EXPECT_EQ(tagger.What(), "# x is small: size=1 xsize=2");

  // These models load and accept rows; the fault shows only when Parse expands the template.
  // Column 2 is one past the two columns, and an offset of 9 is refused instead of giving a
  // boundary marker.
  for (const char* templ : {"U:%x[0,2]", "U:%x[9,0]", "U:%y[0,0]", "U:%x[0,0", "U:%x[0]", "U:%"}) {
    SCOPED_TRACE(templ);
    content.templates = {templ};
    const std::unique_ptr<Model> bad = MakeModel(content);
    Tagger bad_tagger(*bad);
    const char* row[] = {"a", "b"};
    ASSERT_TRUE(bad_tagger.Add(2, row));
    EXPECT_FALSE(bad_tagger.Parse());
    EXPECT_EQ(bad_tagger.What(), std::string("format error: ") + templ);
  }
}

TEST(CrfTagger, RefusesAFeatureWhoseWeightsLieBeyondTheModel) {
  dwtest::CrfModelContent content;
  content.labels = {"x", "y"};
  content.templates = {"U:%x[0,0]"};
  content.features = {{"U:a", {1.0f, 2.0f}}, {"U:b", {3.0f, 4.0f}}};
  std::string bytes = dwtest::WriteCrfModel(content);
  // Claim three weights instead of four (the count follows version, type and cost factor) and drop the last.
  bytes[16] = 3;
  // A weight takes four bytes at the end of the form, so four pops remove exactly one.
  bytes.pop_back();
  bytes.pop_back();
  bytes.pop_back();
  bytes.pop_back();
  const std::unique_ptr<Model> model = MakeModelFromBytes(bytes);
  ASSERT_NE(model, nullptr);
  Tagger tagger(*model);
  const char* a[] = {"a"};
  const char* b[] = {"b"};
  // "U:a" uses weights 0 and 1, which are still there. "U:b" starts at id 2 and needs weight 3 as
  // well, so only a sequence that fires it fails.
  ASSERT_TRUE(tagger.Add(1, a));
  EXPECT_TRUE(tagger.Parse());
  tagger.Clear();
  ASSERT_TRUE(tagger.Add(1, b));
  EXPECT_FALSE(tagger.Parse());
  EXPECT_EQ(tagger.What(), "feature id 2 lies beyond the 3 weights");
}

TEST(CrfTagger, ParsesAnEmptySequence) {
  dwtest::CrfModelContent content;
  content.labels = {"x"};
  const std::unique_ptr<Model> model = MakeModel(content);
  Tagger tagger(*model);
  EXPECT_TRUE(tagger.Parse());
  EXPECT_EQ(tagger.Size(), 0u);
}

}  // namespace
}  // namespace dwsinger2::crf
