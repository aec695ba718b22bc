/*
 * Loads CRF models into a CrfClassifier and checks the tags it gives to rows of columns. The main
 * test compares them with a brute-force search that scores each possible label sequence straight
 * from the features, so it does not depend on the tagger's own search. The other tests follow the
 * classifier's state: Estimate throws until a load has succeeded, and again after Clear or a
 * failed load. GetLastError tells why a load was refused.
 */
#include "engine/foundation/dw_crf_classifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_streams.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The random rows draw from these words only, and MakeRandomContent gives each of them its
// features, so no word in a row is unknown to the model.
const std::vector<std::string> WORDS = {"a", "b", "c"};

// Three labels; unigram features of the current and previous word, a bigram feature and a bigram template
// that looks at the current word, all with random weights.
dwtest::CrfModelContent MakeRandomContent(std::mt19937& random) {
  std::uniform_real_distribution<float> weight(-2.0f, 2.0f);
  auto weights = [&](size_t n) {
    std::vector<float> w(n);
    for (float& x : w) x = weight(random);
    return w;
  };
  dwtest::CrfModelContent content;
  content.labels = {"L0", "L1", "L2"};
  content.column_count = 1;
  // A U template has one weight per label, here 3; a B template has one per pair of previous and
  // current label, here 9. The vectors below must have these sizes.
  content.templates = {"U00:%x[0,0]", "U01:%x[-1,0]", "B", "B01:%x[0,0]"};
  for (const std::string& w : WORDS) {
    content.features["U00:" + w] = weights(3);
    content.features["U01:" + w] = weights(3);
    content.features["B01:" + w] = weights(9);
  }
  // At the first token the previous word is the boundary marker, which needs a feature of its own.
  content.features["U01:_B-1"] = weights(3);
  content.features["B"] = weights(9);
  return content;
}

// The score of one label sequence computed from the features the templates give.
double ScoreLabels(const dwtest::CrfModelContent& content, const Rows& rows, const std::vector<int>& labels) {
  // A feature the model does not hold adds nothing to the score.
  auto weight = [&](const std::string& feature, size_t index) {
    const auto it = content.features.find(feature);
    return it == content.features.end() ? 0.0 : static_cast<double>(it->second[index]);
  };
  double score = 0.0;
  for (size_t i = 0; i < rows.size(); ++i) {
    score += weight("U00:" + rows[i][0], labels[i]);
    score += weight("U01:" + (i == 0 ? std::string("_B-1") : rows[i - 1][0]), labels[i]);
    // The first token has no label before it, so pair weights start at the second one.
    if (i > 0) {
      // The previous label picks the row of the 3 by 3 weights: L1 followed by L2 is 1 * 3 + 2 =
      // 5.
      const size_t pair = labels[i - 1] * 3 + labels[i];
      score += weight("B", pair) + weight("B01:" + rows[i][0], pair);
    }
  }
  return score;
}

// Tries all 3 to the power of n label sequences, at most 243 for the five rows used here. The time
// grows so fast that it suits only very short inputs.
std::vector<std::string> ExhaustiveBest(const dwtest::CrfModelContent& content, const Rows& rows) {
  std::vector<int> labels(rows.size(), 0);
  std::vector<int> best;
  double best_score = -1e300;
  // A std::function captured by reference lets the lambda call itself; labels is shared by all
  // depths and overwritten at each step.
  std::function<void(size_t)> walk = [&](size_t i) {
    if (i == rows.size()) {
      const double score = ScoreLabels(content, rows, labels);
      // The strict comparison keeps the first of equal sequences. Random weights make such ties
      // unlikely.
      if (score > best_score) {
        best_score = score;
        best = labels;
      }
      return;
    }
    for (int y = 0; y < 3; ++y) {
      labels[i] = y;
      walk(i + 1);
    }
  };
  walk(0);
  std::vector<std::string> tags;
  for (const int y : best) tags.push_back(content.labels[y]);
  return tags;
}

bool LoadBytes(CrfClassifier& classifier, const std::string& bytes) {
  dwtest::ScriptedInputStream in(bytes);
  // Seven bytes per read does not fit four-byte fields, so the loader has to join fields that are
  // split between reads.
  in.MaxPerRead(7);
  return classifier.LoadFromStream(in);
}

TEST(CrfClassifier, TagsEqualExhaustiveSearchOverLabelSequences) {
  // Fixed seeds give the same models and rows on each run with the same library, so a failing
  // trial can be repeated by its number.
  std::mt19937 random(17);
  std::uniform_int_distribution<size_t> word(0, WORDS.size() - 1);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const dwtest::CrfModelContent content = MakeRandomContent(random);
    CrfClassifier classifier;
    ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(content))) << classifier.GetLastError();
    Rows rows;
    // The lengths run from 1 to 5, so the sequence without any label pair is covered too.
    for (int i = 0; i < 1 + trial % 5; ++i) rows.push_back({WORDS[word(random)]});
    std::vector<std::string> tags;
    ASSERT_TRUE(classifier.Estimate(rows, tags));
    EXPECT_EQ(tags, ExhaustiveBest(content, rows));
  }
}

TEST(CrfClassifier, EstimateWithoutAModelThrows) {
  CrfClassifier classifier;
  std::vector<std::string> tags;
  const std::string text = "CrfClassifier::estimate() CRF is not loaded";
  dwtest::ExpectThrowWithText<std::logic_error>([&] { classifier.Estimate({{"a"}}, tags); }, text);

  std::mt19937 random(1);
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(MakeRandomContent(random))));
  // Clear has to bring back the unloaded state, with the same exception and text as before the
  // first load.
  classifier.Clear();
  dwtest::ExpectThrowWithText<std::logic_error>([&] { classifier.Estimate({{"a"}}, tags); }, text);
}

TEST(CrfClassifier, NoRowsGiveNoTags) {
  std::mt19937 random(2);
  CrfClassifier classifier;
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(MakeRandomContent(random))));
  std::vector<std::string> tags = {"stale"};
  // Having no rows is a success, but the caller's old tags must still be removed.
  EXPECT_TRUE(classifier.Estimate({}, tags));
  EXPECT_TRUE(tags.empty());
}

TEST(CrfClassifier, SequencesAreTaggedIndependently) {
  std::mt19937 random(3);
  const dwtest::CrfModelContent content = MakeRandomContent(random);
  CrfClassifier classifier;
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(content)));
  const Rows first = {{"a"}, {"b"}, {"c"}, {"a"}};
  const Rows second = {{"c"}, {"c"}};
  std::vector<std::string> tags;
  ASSERT_TRUE(classifier.Estimate(first, tags));
  ASSERT_TRUE(classifier.Estimate(second, tags));
  // The first call had four rows and this one two, so rows left over from it would show in the
  // number of tags.
  EXPECT_EQ(tags, ExhaustiveBest(content, second));
}

TEST(CrfClassifier, RefusedRowGivesFalseAndLeavesTheTaggerClean) {
  dwtest::CrfModelContent content;
  content.labels = {"x", "y"};
  content.column_count = 2;
  content.templates = {"U:%x[0,1]"};
  content.features = {{"U:k", {0.0f, 1.0f}}};
  CrfClassifier classifier;
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(content)));
  std::vector<std::string> tags = {"stale"};
  // The first row is sound and the second lacks the column the model needs, so the call fails when
  // one row has already been taken.
  EXPECT_FALSE(classifier.Estimate({{"a", "k"}, {"b"}}, tags));
  EXPECT_TRUE(tags.empty());
  // Exactly two tags come back, so the row taken by the failed call is gone. No feature fires for
  // "z" and the tie goes to x; the surplus third column is ignored.
  ASSERT_TRUE(classifier.Estimate({{"a", "z"}, {"b", "k", "extra"}}, tags));
  EXPECT_EQ(tags, (std::vector<std::string>{"x", "y"}));
}

TEST(CrfClassifier, StreamWithOneFurtherByteIsRefused) {
  std::mt19937 random(4);
  CrfClassifier classifier;
  // The model itself is complete; the single byte after it is enough to refuse the load and leave
  // the classifier without a model.
  EXPECT_FALSE(LoadBytes(classifier, dwtest::WriteCrfModel(MakeRandomContent(random)) + '\0'));
  EXPECT_EQ(classifier.GetLastError(), "model file is broken.");
  std::vector<std::string> tags;
  EXPECT_THROW(classifier.Estimate({{"a"}}, tags), std::logic_error);
}

TEST(CrfClassifier, ReloadReplacesTheModel) {
  dwtest::CrfModelContent first;
  // With one label and no features each token gets that label, so the tag tells which model is
  // loaded.
  first.labels = {"first"};
  dwtest::CrfModelContent second;
  second.labels = {"second"};
  CrfClassifier classifier;
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(first)));
  ASSERT_TRUE(LoadBytes(classifier, dwtest::WriteCrfModel(second)));
  std::vector<std::string> tags;
  ASSERT_TRUE(classifier.Estimate({{"w"}}, tags));
  EXPECT_EQ(tags, std::vector<std::string>{"second"});

  // A failed load leaves nothing of the old model.
  EXPECT_FALSE(LoadBytes(classifier, "broken"));
  EXPECT_THROW(classifier.Estimate({{"w"}}, tags), std::logic_error);
}

TEST(CrfClassifier, LoadsAModelFileByPath) {
  const dwtest::TempDir dir;
  dwtest::CrfModelContent content;
  content.labels = {"only"};
  CrfClassifier classifier;
  ASSERT_TRUE(classifier.Load(dir.Write("model.bin", dwtest::WriteCrfModel(content))));
  std::vector<std::string> tags;
  ASSERT_TRUE(classifier.Estimate({{"w"}, {"v"}}, tags));
  EXPECT_EQ(tags, (std::vector<std::string>{"only", "only"}));

  // A model is still loaded from the step before, yet the message must be about this file and name
  // its path.
  EXPECT_FALSE(classifier.Load(dir.File("missing.bin")));
  EXPECT_EQ(classifier.GetLastError(), "open failed: " + dir.File("missing.bin"));
}

TEST(CrfClassifier, LastErrorIsCutTo255Characters) {
  dwtest::CrfModelContent content;
  content.labels = {"x"};
  // The type letter is neither U nor B, so the load itself refuses this template.
  content.templates = {"X" + std::string(400, 'y')};
  CrfClassifier classifier;
  EXPECT_FALSE(LoadBytes(classifier, dwtest::WriteCrfModel(content)));
  // The prefix with its X is 15 characters, so the full message would have 415; the cut leaves 240
  // of the 400 y.
  EXPECT_EQ(classifier.GetLastError(), ("unknown type: X" + std::string(400, 'y')).substr(0, 255));
}

}  // namespace
}  // namespace dwsinger2
