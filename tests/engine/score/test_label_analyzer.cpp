/*
 * Tests how a label is cut into numbered fields by a format in which "*" marks a field, and how
 * fields are joined back into a label. Analyze hands the fields to a result sink, rightmost first;
 * the sink may be a recorder, a context that stores them, or an extractor that remembers one
 * index. The extractor is created from the delimiters on both sides of a field and then picks that
 * field out of any analysed context.
 */
#include "engine/score/dw_label_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/score/dw_label_context_extractor.h"
#include "engine/score/dw_label_format.h"

namespace dwsinger2 {
namespace {

using Fields = std::vector<std::pair<size_t, std::string>>;

// Records every delivered field in delivery order.
class Recorder : public LabelAnalyzer::IResult {
 public:
  void Set(size_t index, const std::string& text) override { fields.emplace_back(index, text); }
  Fields fields;
};

// Returns the recorded fields even when the label is refused, so callers can check that nothing
// was delivered.
Fields Deliveries(const LabelAnalyzer& analyzer, const std::string& label, bool expected_result = true) {
  Recorder recorder;
  EXPECT_EQ(analyzer.Analyze(label, recorder), expected_result) << label;
  return recorder.fields;
}

// A singing label whose field i is "f<i>".
std::string NumberedSingerLabel(AnalyzedContext& context) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  context.Resize(analyzer.GetFieldCount());
  for (size_t i = 0; i < context.GetSize(); ++i) context.Set(i, "f" + std::to_string(i));
  std::string label;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(analyzer.RevertContextToString(context, label));
  return label;
}

TEST(LabelAnalyzerTest, ConstantTemplatesHaveTheirFieldCounts) {
  const std::pair<const char*, size_t> formats[] = {{LabelFormat::SINGER, 118},
                                                    {LabelFormat::TALKER, 53},
                                                    {LabelFormat::TALKER_ja_JP_old, 50},
                                                    {LabelFormat::TALKER_ja_JP, 144}};
  for (const auto& [format, count] : formats) {
    SCOPED_TRACE(format);
    const LabelAnalyzer analyzer(format);
    EXPECT_EQ(analyzer.GetFieldCount(), count);
    // The current phoneme sits between "-" and "+" in every format.
    const LabelContextExtractor current = LabelContextExtractor::Create(
        analyzer, LabelDelimiter::LEFT_OF_CURRENT_PHONEME, LabelDelimiter::RIGHT_OF_CURRENT_PHONEME);
    // Compares addresses, which works because the table took its pointer from the same constant.
    // The singing format has one more field ahead of the current phoneme.
    EXPECT_EQ(current.GetIndex(), format == LabelFormat::SINGER ? 3u : 2u);
  }
}

TEST(LabelAnalyzerTest, WithoutFormatAcceptsEverythingAndRevertsNothing) {
  for (const std::string format : {"", "*"}) {
    LabelAnalyzer analyzer(format);
    // Clear drops the format, so even the analyzer built from "*" ends up with no fields.
    analyzer.Clear();
    EXPECT_TRUE(Deliveries(analyzer, "anything").empty());
    EXPECT_EQ(analyzer.GetFieldCount(), 0u);
    AnalyzedContext context;
    std::string label = "kept";
    EXPECT_FALSE(analyzer.RevertContextToString(context, label));
    EXPECT_EQ(label, "kept");
  }
}

TEST(LabelAnalyzerTest, SingleStarFormatHasOneFieldThatMayBeEmpty) {
  const LabelAnalyzer analyzer("*");
  EXPECT_EQ(Deliveries(analyzer, "abc"), (Fields{{0, "abc"}}));
  // An empty label is refused here, yet "<>" below fits "<*>" with an empty field.
  EXPECT_EQ(Deliveries(analyzer, "", false), Fields{});
  const LabelAnalyzer framed("<*>");
  EXPECT_EQ(Deliveries(framed, "<>"), (Fields{{0, ""}}));
}

TEST(LabelAnalyzerTest, PrefixAndSuffixFormat) {
  const LabelAnalyzer analyzer("x*y*z");
  struct Case {
    const char* name;
    std::string label;
    bool fits;
    Fields fields;
  };
  // In "xyyy2z" the y after the prefix becomes field 0, because a field before a delimiter needs
  // at least one character. The next y is the delimiter and "y2" is field 1. In "xy2z" the only y
  // is that first character, so no delimiter is left. A star at either end of a label leaves out
  // the field it covers.
  const Case cases[] = {
      {"whole label", "x1y2z", true, {{1, "2"}, {0, "1"}}},
      {"wrong prefix", "w1y2z", false, {}},
      {"wrong suffix", "x1y2w", false, {}},
      {"star stands for the prefix and field 0", "*y2z", true, {{1, "2"}}},
      {"star stands for the suffix and field 1", "x1y*", true, {{0, "1"}}},
      {"field holds the delimiter after its first character", "xyyy2z", true, {{1, "y2"}, {0, "y"}}},
      {"empty field", "xy2z", false, {}},
      {"nothing after the delimiter", "x1yz", false, {}},
      {"no delimiter", "x12z", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Deliveries(analyzer, c.label, c.fits), c.fields);
  }
}

TEST(LabelAnalyzerTest, LabelMustHoldPrefixAndSuffixWithoutOverlap) {
  EXPECT_EQ(Deliveries(LabelAnalyzer("*ba"), "a", false), Fields{});
  // Prefix and suffix would have to share the "b"; the shortest label that fits is "abba".
  EXPECT_EQ(Deliveries(LabelAnalyzer("ab*ba"), "aba", false), Fields{});
  EXPECT_EQ(Deliveries(LabelAnalyzer("ab*ba"), "abba"), (Fields{{0, ""}}));
  // Without any "*" the format has no field, so nothing fits.
  EXPECT_EQ(Deliveries(LabelAnalyzer("abc"), "abc", false), Fields{});
}

TEST(LabelAnalyzerTest, RepeatedStarsCountOnce) {
  const LabelAnalyzer analyzer("**-**");
  EXPECT_EQ(analyzer.GetFieldCount(), 2u);
  EXPECT_EQ(Deliveries(analyzer, "a-b"), (Fields{{1, "b"}, {0, "a"}}));
}

TEST(LabelAnalyzerTest, SingerPatternsDeliverFieldsRightToLeft) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  struct Case {
    std::string pattern;
    Fields fields;
  };
  // A star at an end of the pattern skips all that lies on that side, so only the fields spelled
  // out are delivered. A lone "*" fits and delivers none.
  const Case cases[] = {
      {"*-a+*", {{3, "a"}}},
      {"*^a-*", {{2, "a"}}},
      {"a@b^*", {{1, "b"}, {0, "a"}}},
      {"*-a+i=*", {{4, "i"}, {3, "a"}}},
      {"*=xx_*", {{5, "xx"}}},
      {"*/J:1~2@3", {{117, "3"}, {116, "2"}, {115, "1"}}},
      {"*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Deliveries(analyzer, c.pattern), c.fields);
  }
  EXPECT_EQ(Deliveries(analyzer, "*-a", false), Fields{});
  EXPECT_EQ(Deliveries(analyzer, "*|a|b+*", false), Fields{});
}

TEST(LabelAnalyzerTest, FullLabelDeliversEveryFieldAndRevertsToItself) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  AnalyzedContext expected;
  const std::string label = NumberedSingerLabel(expected);
  Recorder recorder;
  ASSERT_TRUE(analyzer.Analyze(label, recorder));
  // Must hold before the loop, where 117 - i would wrap around for a surplus field.
  ASSERT_EQ(recorder.fields.size(), 118u);
  for (size_t i = 0; i < recorder.fields.size(); ++i) {
    EXPECT_EQ(recorder.fields[i].first, 117 - i);  // rightmost first
    EXPECT_EQ(recorder.fields[i].second, expected[117 - i]);
  }
  AnalyzedContext context;
  ASSERT_TRUE(analyzer.Analyze(label, context));
  EXPECT_EQ(context.GetFields(), expected.GetFields());
  std::string reverted;
  ASSERT_TRUE(analyzer.RevertContextToString(context, reverted));
  EXPECT_EQ(reverted, label);
  // One field short of the format's 118, so there is no label to build.
  context.Resize(117);
  EXPECT_FALSE(analyzer.RevertContextToString(context, reverted));
}

TEST(LabelAnalyzerTest, LabelThatDoesNotFitDeliversNothing) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  AnalyzedContext numbered;
  std::string label = NumberedSingerLabel(numbered);
  // Removes one delimiter the format requires, while the rest of the label stays intact.
  label.erase(label.find("/C:"), 3);
  AnalyzedContext context;
  EXPECT_FALSE(analyzer.Analyze(label, context));
  EXPECT_EQ(context.GetSize(), 0u);
}

TEST(LabelContextExtractorTest, ProbesOfTheSingingFormat) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  struct Case {
    const char* left;
    const char* right;
    size_t index;
  };
  // One delimiter may not be enough: "-" comes before fields 3 and 11, and "+" or "!" on the right
  // decides. An empty left side means the start of the label (field 0), an empty right side its
  // end (field 117).
  const Case cases[] = {{"-", "+", 3},   {"", "@", 0},    {"_", "_", 22}, {"_", "@", 23},
                        {"@", "|", 24},  {"|", "/C:", 25}, {"-", "!", 11}, {"!", "[", 12},
                        {"@", "", 117}};
  AnalyzedContext context;
  // Only the filled context is needed. Field i holds "f<i>", so the extracted text confirms the
  // index.
  NumberedSingerLabel(context);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " x " + c.right);
    const LabelContextExtractor extractor = LabelContextExtractor::Create(analyzer, c.left, c.right);
    ASSERT_TRUE(extractor.IsValid());
    EXPECT_EQ(extractor.GetIndex(), c.index);
    EXPECT_EQ(extractor.Extract(context), "f" + std::to_string(c.index));
  }
}

TEST(LabelContextExtractorTest, InvalidExtractorAndShortContextGiveEmptyText) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  AnalyzedContext context;
  NumberedSingerLabel(context);
  LabelContextExtractor missing = LabelContextExtractor::Create(analyzer, "+", "/B:");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.Extract(context), "");

  LabelContextExtractor unformatted = LabelContextExtractor::Create(LabelAnalyzer(), "-", "+");
  EXPECT_FALSE(unformatted.IsValid());

  const LabelContextExtractor last = LabelContextExtractor::Create(analyzer, "~", "@");
  ASSERT_EQ(last.GetIndex(), 116u);
  // Index 116 now lies beyond the context, and Extract answers with empty text instead of reading
  // past the end.
  context.Resize(100);
  EXPECT_EQ(last.Extract(context), "");
}

TEST(LabelContextExtractorTest, EmptyTextInvalidatesOnlyItsOwnField) {
  LabelContextExtractor extractor;
  extractor.Set(5, "x");
  // Empty text for field 4 leaves the remembered index 5 alone; only empty text for field 5 itself
  // resets it.
  extractor.Set(4, "");
  EXPECT_EQ(extractor.GetIndex(), 5u);
  extractor.Set(5, "");
  EXPECT_FALSE(extractor.IsValid());
  extractor.Set(2, "y");
  extractor.Clear();
  EXPECT_FALSE(extractor.IsValid());
}

}  // namespace
}  // namespace dwsinger2
