/*
 * Checks which features the ToBI analyzer computes for each acoustic phrase and how it stores the
 * labels its model returns. The features are not visible from outside, so the tests build models
 * that answer with the value of one chosen column, and read that value back from the phrase's TOBI
 * attribute. A helper repeats this for each column a test asks about. The remaining tests cover
 * phrases that already have a label, a model that refuses the rows, empty text and an analyzer
 * without a model.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_english_tobi_analyzer.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/text_fixtures.h"
#include "tests/support/dw_crf_model_writer.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// Label for an empty feature value, so that it cannot be mistaken for a phrase left without a
// label.
const char* const EMPTY_LABEL = "<empty>";

// Values a feature column may hold in these tests.
const std::vector<std::string> VALUES = {
    "-", "",   "none", "question", "exclamation", "period", "comma", "semi-colon", "0",  "1",  "2",
    "7", "NN", "n",    "content",  "d0",          "d1",     "d2",    "d3",         "d4", "d5", "d6"};

// A model whose label for a phrase is the value of one feature column ("<empty>" for the empty value).
std::string EchoModel(unsigned long column, unsigned int column_count = EnglishTobiAnalyzer::NUM_FEATURES) {
  dwtest::CrfModelContent content;
  content.column_count = column_count;
  // Each phrase is one row, and the template reads only the chosen column of the current row.
  content.templates = {"U00:%x[0," + std::to_string(column) + "]"};
  for (const std::string& value : VALUES) content.labels.push_back(value.empty() ? EMPTY_LABEL : value);
  // Features are named after the raw value and labels after EMPTY_LABEL where the value is empty,
  // but both use the same index, so a weight of 1 at `v` leads from a value to its own label. A
  // value that is not in VALUES matches no feature; extend the list before testing a new one.
  for (size_t v = 0; v < VALUES.size(); ++v) {
    std::vector<float> weights(VALUES.size(), 0.0f);
    weights[v] = 1.0f;
    content.features["U00:" + VALUES[v]] = weights;
  }
  return dwtest::WriteCrfModel(content);
}

// The value each acoustic phrase holds in `column`.
std::vector<std::string> Column(StructuredText& text, unsigned long column) {
  EnglishTobiAnalyzer analyzer;
  dwtest::ScriptedInputStream model(EchoModel(column));
  EXPECT_TRUE(analyzer.LoadFromStream(model));
  for (unsigned long h = 0; h < text.data_manager.GetNumAcousticPhrases(); ++h) {
    // Analyze keeps labels it finds, so without this the answer for the previous column would be
    // read again.
    text.data_manager.GetAcousticPhrase(h).UnsetAttribute(Attribute_en_US::TOBI);
  }
  EXPECT_TRUE(analyzer.Analyze(text));
  std::vector<std::string> values;
  for (unsigned long h = 0; h < text.data_manager.GetNumAcousticPhrases(); ++h) {
    values.push_back(StructuredText::GetAttribute(text.data_manager.GetAcousticPhrase(h), Attribute_en_US::TOBI));
  }
  return values;
}

using Values = std::vector<std::string>;

TEST(EnglishTobiAnalyzer, WritesPunctuationAndWordCountOfAShortPhrase) {
  StructuredText text;
  dwtest::AppendWord(text, "a", {});
  dwtest::AppendWord(text, "b", {});
  dwtest::AppendWord(text, "?", {}, true);
  struct Case {
    unsigned long column;
    const char* expected;
  };
  // Columns 0 to 4 take the words from the left and 5 to 9 from the right, with "-" in unused
  // slots. Two words therefore fill 0 and 1 as well as 8 and 9. Column 40 is 2 because the mark is
  // not counted as a word.
  const Case cases[] = {{0, "none"}, {8, "none"}, {1, "question"}, {9, "question"}, {2, "-"}, {3, "-"},
                        {4, "-"},    {5, "-"},    {6, "-"},        {7, "-"},        {40, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(Column(text, c.column), Values{c.expected});
  }
}

TEST(EnglishTobiAnalyzer, SevenWordsFillBothEnds) {
  StructuredText text;
  for (int w = 0; w < 7; ++w) {
    dwtest::AppendWord(text, "w", {}).SetAttribute(Attribute_en_US::DETAILED_POS, "d" + std::to_string(w));
  }
  // With seven words for five slots at each end, d2, d3 and d4 appear on both sides.
  const Values from_left[] = {{"d0"}, {"d1"}, {"d2"}, {"d3"}, {"d4"}};
  const Values from_right[] = {{"d2"}, {"d3"}, {"d4"}, {"d5"}, {"d6"}};
  for (unsigned long c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Column(text, 10 + c), from_left[c]);
    EXPECT_EQ(Column(text, 15 + c), from_right[c]);
  }
  // The word count is not cut off at the five slots.
  EXPECT_EQ(Column(text, 40), Values{"7"});
}

TEST(EnglishTobiAnalyzer, WritesEachFeatureOfEveryPhrase) {
  StructuredText text;
  StructuredText::Word& tagged = dwtest::AppendWord(text, "a", {});
  tagged.SetAttribute(Attribute_en_US::DETAILED_POS, "NN");
  tagged.SetAttribute(Attribute::POS, "n");
  tagged.SetAttribute(Attribute::WORD_CLASS, "content");
  dwtest::AppendWord(text, ";", {}, true);
  dwtest::AppendWord(text, "b", {});  // no attributes
  dwtest::AppendWord(text, ",", {}, true);
  dwtest::AppendWord(text, ".", {}, true);
  dwtest::SetAcousticPhraseSizes(text, {2, 2, 1});  // [a ;] [b ,] [.]
  // The marks after a word count up to the next word, across the phrase end: ",." is a period.
  EXPECT_EQ(Column(text, 0), (Values{"semi-colon", "period", "-"}));
  // The two kinds of absence differ: a word without the attribute gives an empty value, while a
  // phrase that holds only a mark has no word for the slot and gives "-".
  EXPECT_EQ(Column(text, 10), (Values{"NN", EMPTY_LABEL, "-"}));
  EXPECT_EQ(Column(text, 20), (Values{"n", EMPTY_LABEL, "-"}));
  EXPECT_EQ(Column(text, 30), (Values{"content", EMPTY_LABEL, "-"}));
  // The last slot of the block from the right; with one word per phrase it shows the same word as
  // column 30.
  EXPECT_EQ(Column(text, 39), (Values{"content", EMPTY_LABEL, "-"}));
  EXPECT_EQ(Column(text, 40), (Values{"1", "1", "0"}));
}

TEST(EnglishTobiAnalyzer, PunctuationClassesByFirstMatchingTest) {
  struct Case {
    const char* marks;
    const char* expected;
  };
  // The order of the tests decides when several marks occur: "!?" is a question although it also
  // holds an exclamation mark. Blanks around a mark do not matter, and a colon or dash has no
  // class of its own.
  const Case cases[] = {{"!?", "question"},  {"!", "exclamation"}, {"...", "period"}, {" , ", "comma"},
                        {";", "semi-colon"}, {":", "none"},        {"-", "none"},     {"", "none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    EXPECT_EQ(detail::GetPunc(c.marks), c.expected);
  }
}

TEST(EnglishTobiAnalyzer, KeepsExistingLabelsButStillRunsTheModel) {
  StructuredText text;
  dwtest::AppendWord(text, "a", {});
  dwtest::AppendWord(text, "b", {});
  dwtest::SetAcousticPhraseSizes(text, {1, 1});
  // "H*" is not among the echo model's labels, so finding it afterwards means that it was kept and
  // not written again.
  text.data_manager.GetAcousticPhrase(0).SetAttribute(Attribute_en_US::TOBI, "H*");

  EnglishTobiAnalyzer analyzer;
  dwtest::ScriptedInputStream echo(EchoModel(40));
  ASSERT_TRUE(analyzer.LoadFromStream(echo));
  EXPECT_TRUE(analyzer.Analyze(text));
  const StructuredText::Phrase& kept = text.data_manager.GetAcousticPhrase(0);
  const StructuredText::Phrase& labelled = text.data_manager.GetAcousticPhrase(1);
  EXPECT_EQ(StructuredText::GetAttribute(kept, Attribute_en_US::TOBI), "H*");
  // A new label is stored in this second attribute too, so its absence shows that the phrase was
  // skipped altogether.
  EXPECT_EQ(kept.GetAttribute(Attribute::LANG_DEPENDENT_ATTR1), nullptr);
  EXPECT_EQ(StructuredText::GetAttribute(labelled, Attribute_en_US::TOBI), "1");
  EXPECT_EQ(StructuredText::GetAttribute(labelled, Attribute::LANG_DEPENDENT_ATTR1), "1");

  // Every phrase labelled: a model that refuses the rows still fails the call, and nothing changes.
  text.data_manager.GetAcousticPhrase(1).SetAttribute(Attribute_en_US::TOBI, "L%");
  // The model expects one column more than the analyzer writes. Loading does not notice this; the
  // rows are refused only when Analyze runs.
  dwtest::ScriptedInputStream refusing(EchoModel(0, EnglishTobiAnalyzer::NUM_FEATURES + 1));
  ASSERT_TRUE(analyzer.LoadFromStream(refusing));
  EXPECT_FALSE(analyzer.Analyze(text));
  EXPECT_EQ(StructuredText::GetAttribute(kept, Attribute_en_US::TOBI), "H*");
  EXPECT_EQ(StructuredText::GetAttribute(labelled, Attribute_en_US::TOBI), "L%");
}

TEST(EnglishTobiAnalyzer, EmptyTextSucceedsAndUnloadedModelThrows) {
  StructuredText text;
  EnglishTobiAnalyzer analyzer;
  dwtest::ScriptedInputStream echo(EchoModel(40));
  ASSERT_TRUE(analyzer.LoadFromStream(echo));
  // Without phrases there is nothing to label, which counts as success.
  EXPECT_TRUE(analyzer.Analyze(text));
  analyzer.Clear();
  // The same empty text now throws, so the model is needed even when there is nothing to label.
  EXPECT_THROW(analyzer.Analyze(text), std::logic_error);
  // A null path gives false here, whereas EnglishTextNormalizer::Load throws for it.
  EXPECT_FALSE(analyzer.Load(nullptr));
}

}  // namespace
}  // namespace dwsinger2
