/*
 * Covers the record behind one label line: fields addressed by a category letter and a number from
 * 1, plus a begin and an end time. Values of different types are stored as text and come out
 * either as a printed line or as an AnalyzedContext with a LabelTime. Two switches shape both
 * outputs: monophone reduces the label to the phoneme name, and the time flag suppresses the
 * times. Bad addresses throw without changing the record.
 */
#include "engine/score/dw_score_label_data.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/score/dw_label_format.h"
#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_pitch.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {
namespace {

std::string Text(const ScoreLabelData& data) {
  std::ostringstream out;
  out << data;
  return out.str();
}

// The singing template with every field "xx".
std::string AllUnset() {
  // Built from the format string itself, each '*' becoming "xx", so the expectation follows the
  // template.
  std::string text;
  for (const char* p = LabelFormat::SINGER; *p != '\0'; ++p) text += *p == '*' ? std::string("xx") : std::string(1, *p);
  return text;
}

// Catching by reference also accepts types derived from runtime_error; the message must match
// exactly.
template <typename Call>
void ExpectRuntimeError(Call call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "no exception for " << message;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(ScoreLabelDataTest, FreshRecordPrintsUnsetTimesAndFields) {
  const ScoreLabelData data;
  // The two outputs show an unset time differently: the printed line has -9999999, LabelTime holds
  // -1.0.
  EXPECT_EQ(Text(data), "-9999999 -9999999 " + AllUnset());
  AnalyzedContext context;
  LabelTime time;
  data.SetContextAndTime(context, time);
  ASSERT_EQ(context.GetSize(), 118u);
  for (const std::string& field : context.GetFields()) EXPECT_EQ(field, "xx");
  EXPECT_EQ(time.GetBeginTime(), -1.0);
}

TEST(ScoreLabelDataTest, OpeningPauseOfASong) {
  ScoreLabelData data;
  data.SetBeginTime(0.0);
  // Printed times count 100 ns units, so 2.4 s becomes 24000000.
  data.SetEndTime(2.4);
  // The explicit std::string matters: a bare literal would convert to bool in preference to
  // std::string. The UL suffix below likewise picks the number overload.
  data.Set('p', 1, std::string("p"));
  data.Set('p', 4, std::string("pau"));
  data.Set('p', 5, std::string("k"));
  data.Set('p', 6, std::string("a"));
  for (unsigned long number = 9; number <= 11; ++number) data.Set('p', number, std::string("00"));
  data.Set('p', 12, 1UL);
  data.Set('p', 13, 1UL);
  const std::string text = Text(data);
  EXPECT_TRUE(text.starts_with("0 24000000 p@xx^xx-pau+k=a_xx%xx^00_00~00-1!1[xx$xx]xx/A:")) << text;
  EXPECT_TRUE(text.ends_with("/J:xx~xx@xx")) << text;
}

TEST(ScoreLabelDataTest, FieldsLandAtTheirLabelPositions) {
  ScoreLabelData data;
  data.Set('a', 1, std::string("a1"));
  data.Set('e', 1, ScorePitch("B", 3, -1));
  data.Set('e', 4, ScoreBeat(3, 4));
  data.Set('e', 26, true);
  data.Set('e', 27, false);
  data.Set('e', 28, ScoreDynamics("mf"));
  data.Set('e', 60, std::string("e60"));
  data.Set('f', 1, std::string("first"));
  // A second write to the same field replaces the first.
  data.Set('f', 1, std::string("f1"));
  data.Set('j', 3, 12UL);
  EXPECT_EQ(data.Get('e', 1), "Bb3");
  AnalyzedContext context;
  LabelTime time;
  data.SetContextAndTime(context, time);
  struct Case {
    size_t index;
    const char* text;
  };
  // An index is the sizes of the preceding categories plus number - 1. With p taking 16, a, b and
  // c 5 each and d 9, category e starts at 40, so e60 is 99 and f1 is 100. Index 15, the last p
  // field, must stay unset right before a1.
  const Case cases[] = {{16, "a1"}, {40, "Bb3"}, {43, "3/4"}, {65, "1"}, {66, "0"},
                        {67, "mf"}, {99, "e60"}, {100, "f1"}, {117, "12"}, {15, "xx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(context[c.index], c.text);
  }
  // The printed label reads back into the same fields.
  std::string text = Text(data);
  // Cuts the line behind its second blank, which removes the two times and leaves the bare label
  // for the analyzer.
  text = text.substr(text.find(' ', text.find(' ') + 1) + 1);
  AnalyzedContext parsed;
  ASSERT_TRUE(LabelAnalyzer(LabelFormat::SINGER).Analyze(text, parsed));
  EXPECT_EQ(parsed.GetFields(), context.GetFields());
}

TEST(ScoreLabelDataTest, MonophoneHoldsOnlyThePhonemeName) {
  ScoreLabelData data;
  data.SetMonophoneFlag(true);
  data.SetOutputTimeFlag(false);
  AnalyzedContext context;
  // Leaves the context with older content, to show that the output resizes it to one field instead
  // of filling in around it.
  context.Set(5, "old");
  LabelTime time;
  data.SetContextAndTime(context, time);
  EXPECT_EQ(context.GetFields(), std::vector<std::string>{"xx"});
  EXPECT_EQ(Text(data), "xx");
  data.Set('p', 4, std::string("a"));
  data.SetContextAndTime(context, time);
  EXPECT_EQ(context.GetFields(), std::vector<std::string>{"a"});
  data.SetOutputTimeFlag(true);
  EXPECT_EQ(Text(data), "-9999999 -9999999 a");
}

TEST(ScoreLabelDataTest, TimeOutputOffLeavesTheTimesUnset) {
  ScoreLabelData data;
  data.SetBeginTime(1.5);
  data.SetEndTime(2.0);
  AnalyzedContext context;
  LabelTime time;
  data.SetContextAndTime(context, time);
  EXPECT_EQ(time.GetBeginTime(), 1.5);
  EXPECT_EQ(time.GetEndTime(), 2.0);
  EXPECT_EQ(Text(data).substr(0, 18), "15000000 20000000 ");
  // The flag acts at output time: the times set above are still in the record but are reported as
  // NO_TIME and not printed.
  data.SetOutputTimeFlag(false);
  data.SetContextAndTime(context, time);
  EXPECT_EQ(time.GetBeginTime(), LabelTime::NO_TIME);
  EXPECT_EQ(time.GetEndTime(), LabelTime::NO_TIME);
  EXPECT_EQ(Text(data), AllUnset());
}

// Numbers start at 1, so 0 is refused as well as 61 for e and 17 for p. Category letters are
// case-sensitive.
TEST(ScoreLabelDataTest, UnknownCategoriesAndNumbersOutOfRangeAreRefused) {
  ScoreLabelData data;
  ExpectRuntimeError([&] { data.Set('e', 61, std::string("v")); }, "ScoreLabelData::Set() number is out of range");
  ExpectRuntimeError([&] { data.Set('j', 0, true); }, "ScoreLabelData::Set() number is out of range");
  ExpectRuntimeError([&] { data.Set('k', 1, 1UL); }, "ScoreLabelData::Set() unknown category");
  ExpectRuntimeError([&] { data.Get('k', 1); }, "ScoreLabelData::Get() unknown category");
  ExpectRuntimeError([&] { data.Get('P', 1); }, "ScoreLabelData::Get() unknown category");
  ExpectRuntimeError([&] { data.Get('p', 17); }, "ScoreLabelData::Get() number is out of range");
  ExpectRuntimeError([&] { data.Get('g', 0); }, "ScoreLabelData::Get() number is out of range");
  // None of the refused writes may have touched a field.
  EXPECT_EQ(Text(data), "-9999999 -9999999 " + AllUnset());
  data.Set('e', 60, std::string("last"));
  EXPECT_EQ(data.Get('e', 60), "last");
}

}  // namespace
}  // namespace dwsinger2
