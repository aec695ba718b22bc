/*
 * Checks that a CRF model is read correctly from its binary image and that damaged images are
 * refused with a message. Most tests start from one small content, turn it into bytes with the
 * test writer and hand these to Model::FromBytes, which returns null and fills the error string on
 * failure. The feature index is tested both through a loaded model and alone on garbage units.
 */
#include "engine/foundation/crf/dw_crf_model.h"

#include <gtest/gtest.h>

#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2::crf {
namespace {

dwtest::CrfModelContent MakeContent() {
  dwtest::CrfModelContent content;
  content.labels = {"B", "I", "O"};
  content.column_count = 2;
  content.templates = {"U00:%x[0,0]", "U01:%x[-1,1]", "B"};
  // The keys stand in byte order, on which the expected ids below rest; \xC3 sorts after '_' only
  // when bytes compare as unsigned. "B" has a weight for each pair of labels, 3 * 3 = 9, the
  // others one for each of the 3 labels.
  content.features = {
      {"B", std::vector<float>(9, 0.5f)},
      {"U00:a", {1.0f, 2.0f, 3.0f}},
      {"U00:ab", {4.0f, 5.0f, 6.0f}},
      {"U00:b", {7.0f, 8.0f, 9.0f}},
      {"U01:_B-1", {0.0f, 0.0f, 1.0f}},
      {"U01:\xC3\xA9", {0.0f, 1.0f, 0.0f}},
  };
  return content;
}

TEST(CrfModel, ReadsTheWrittenLayout) {
  std::string error;
  const std::unique_ptr<Model> model = Model::FromBytes(dwtest::WriteCrfModel(MakeContent()), error);
  ASSERT_NE(model, nullptr) << error;
  EXPECT_EQ(model->GetLabels(), (std::vector<std::string>{"B", "I", "O"}));
  EXPECT_EQ(model->GetUnigramTemplates(), (std::vector<std::string>{"U00:%x[0,0]", "U01:%x[-1,1]"}));
  EXPECT_EQ(model->GetBigramTemplates(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(model->GetColumnCount(), 2u);
  EXPECT_EQ(model->GetWeights().size(), 9u + 5u * 3u);
}

TEST(CrfModel, FeatureIndexFindsExactlyTheStoredFeatures) {
  std::string error;
  const std::unique_ptr<Model> model = Model::FromBytes(dwtest::WriteCrfModel(MakeContent()), error);
  ASSERT_NE(model, nullptr) << error;
  struct Case {
    const char* key;
    long long id;
  };
  // Ids follow the features' byte order, each taking one weight per label (9 for the bigram feature "B").
  const Case cases[] = {
      {"B", 0},        {"U00:a", 9},  {"U00:ab", 12}, {"U00:b", 15}, {"U01:_B-1", 18}, {"U01:\xC3\xA9", 21},
      {"", -1},        {"U00:", -1},  {"U00:abc", -1}, {"U00:c", -1}, {"U01:_B-", -1},  {"BB", -1},
  };
  // The misses include a bare prefix, "U00:", and a stored key with one more byte, "U00:abc":
  // neither may return the id of its neighbour.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(model->GetFeatureIndex().Find(c.key), c.id);
  }
}

TEST(CrfModel, FeatureIndexNeverReadsOutsideItsUnits) {
  // Numbers such as 1000 and -5 lie far outside the indices 0 to 3 of this array, so a lookup that
  // followed them unchecked would leave it.
  const std::vector<FeatureIndex::Unit> garbage = {{1000, 0}, {-5, 1}, {3, 1}, {-1, 2}};
  const FeatureIndex index(garbage);
  for (const char* key : {"", "a", "\xFF\xFF", "\x01\x01\x01"}) EXPECT_EQ(index.Find(key), -1) << key;
  EXPECT_EQ(FeatureIndex().Find("a"), -1);
}

TEST(CrfModel, RefusesBrokenImages) {
  const std::string good = dwtest::WriteCrfModel(MakeContent());
  std::string wrong_version = good;
  // Changing the first byte alone makes the version read as 200, and the length stays right, so
  // only the version check can refuse this image.
  wrong_version[0] = static_cast<char>(200);
  dwtest::CrfModelContent unknown = MakeContent();
  unknown.templates.push_back("X00:%x[0,0]");
  dwtest::CrfModelContent no_labels = MakeContent();
  no_labels.labels.clear();
  // Weights are counted per label, so without labels the features must go too.
  no_labels.features.clear();

  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  // Adding '\0' as a char really lengthens the string; as a literal "\0" it would add nothing.
  const Case cases[] = {
      {"one further byte", good + '\0', "model file is broken."},
      {"one byte short", good.substr(0, good.size() - 1), "model file is broken."},
      {"empty", "", "model file is broken."},
      {"header only", good.substr(0, 20), "model file is broken."},
      {"other version", wrong_version, "model version is different: 200 vs 100"},
      {"unknown template type", dwtest::WriteCrfModel(unknown), "unknown type: X00:%x[0,0]"},
      {"no labels", dwtest::WriteCrfModel(no_labels), "model has no labels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(Model::FromBytes(c.bytes, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

TEST(CrfModel, RefusesEveryTruncation) {
  const std::string good = dwtest::WriteCrfModel(MakeContent());
  for (size_t size = 0; size < good.size(); ++size) {
    std::string error;
    EXPECT_EQ(Model::FromBytes(good.substr(0, size), error), nullptr) << size;
    // Only some message is required here, since the cut decides which check fails first.
    EXPECT_FALSE(error.empty());
  }
}

TEST(CrfModel, RefusesMoreLabelsThanWeights) {
  dwtest::CrfModelContent content;
  content.labels = {"x", "y"};
  content.templates = {"B"};
  // Two labels need 2 * 2 = 4 weights for the label pairs alone, but the model holds just 2.
  content.features = {{"U0", {1.0f, 2.0f}}};
  std::string error;
  EXPECT_EQ(Model::FromBytes(dwtest::WriteCrfModel(content), error), nullptr);
  EXPECT_EQ(error, "model has more labels than its weights can score.");
}

TEST(CrfModel, FromFileReadsAFileAndNamesAMissingOne) {
  const dwtest::TempDir dir;
  std::string error;
  EXPECT_NE(Model::FromFile(dir.Write("m.bin", dwtest::WriteCrfModel(MakeContent())), error), nullptr) << error;
  EXPECT_EQ(Model::FromFile(dir.File("missing.bin"), error), nullptr);
  // The string is shared with the successful call above and compared whole, so it must hold this
  // failure's message alone.
  EXPECT_EQ(error, "open failed: " + dir.File("missing.bin"));
}

}  // namespace
}  // namespace dwsinger2::crf
