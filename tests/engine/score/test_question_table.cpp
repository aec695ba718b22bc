/*
 * Checks that a question, a brace-closed list of label patterns, matches a context as soon as one
 * of its patterns does. The pool stores the patterns and the table holds groups of indexes into
 * it, so one pattern can serve several questions. Questions are numbered from 0 in the order they
 * are added. A stream therefore has to carry the pool ahead of the table that points into it.
 */
#include "engine/score/dw_question_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/score/dw_label_format.h"
#include "tests/engine/score/label_stream_bytes.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

using dwtest::Saved;
using dwtest::U32;

// Index 3 is where the current phoneme's name sits among the 118 fields of a full singing label.
AnalyzedContext Current(const std::string& phoneme) {
  AnalyzedContext context;
  context.Resize(118);
  context.Set(3, phoneme);
  return context;
}

// Members are built in declaration order: the pool needs the analyzer and the table needs the
// pool, so the three lines must keep this order.
class QuestionTableTest : public ::testing::Test {
 protected:
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  LabelPatternPool pool_{analyzer_};
  QuestionTable table_{pool_};
};

// Text behind the closing brace is dropped, so "*-u+*" never reaches the pool: 2 + 2 patterns give
// size 4. Quotes are optional, and a doubled comma adds no empty pattern.
TEST_F(QuestionTableTest, QuotedPatternsUpToTheClosingBrace) {
  EXPECT_EQ(table_.AddQuestion(" \"*-a+*\", \"*-i+*\" } ignored \"*-u+*\""), 0u);
  EXPECT_EQ(table_.AddQuestion("*-o+*,,*-e+*}"), 1u);
  EXPECT_EQ(table_.GetQuestionCount(), 2u);
  EXPECT_EQ(pool_.GetSize(), 4u);
  struct Case {
    unsigned int question;
    const char* phoneme;
    bool matches;
  };
  const Case cases[] = {{0, "a", true}, {0, "i", true}, {0, "u", false}, {1, "e", true}, {1, "a", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.question) + " " + c.phoneme);
    EXPECT_EQ(table_.Match(c.question, Current(c.phoneme)), c.matches);
    EXPECT_EQ(table_.GetQuestion(c.question).Match(Current(c.phoneme)), c.matches);
  }
}

// An unquoted x and a quoted "xx" both turn into the phoneme name XXXX; neither is matched as
// literal text.
TEST_F(QuestionTableTest, BareXNamesTheUnknownPhoneme) {
  for (const char* text : {"x,\"*-a+*\"}", "\"xx\"}"}) {
    SCOPED_TRACE(text);
    table_.Clear();
    ASSERT_EQ(table_.AddQuestion(text), 0u);
    EXPECT_TRUE(table_.Match(0, Current("XXXX")));
    EXPECT_FALSE(table_.Match(0, Current("x")));
  }
  EXPECT_EQ(std::as_const(pool_).GetPattern(0)->GetFieldTexts(), std::vector<std::string>{"XXXX"});
}

// With nothing to try, the answer is false. The "*" behind the brace would match "a" if it were
// read.
TEST_F(QuestionTableTest, QuestionWithoutPatternsNeverMatches) {
  EXPECT_EQ(table_.AddQuestion("} \"*\""), 0u);
  EXPECT_FALSE(table_.Match(0, Current("a")));
  EXPECT_EQ(table_.AddQuestion(""), 1u);
  EXPECT_FALSE(table_.Match(1, Current("a")));
}

// The good first pattern does not save the question, and question 0 goes too. Numbering then
// restarts at 0, so numbers handed out before the failure no longer hold.
TEST_F(QuestionTableTest, OneBadPatternEmptiesTheWholeTable) {
  ASSERT_EQ(table_.AddQuestion("\"*-a+*\"}"), 0u);
  EXPECT_EQ(table_.AddQuestion("\"*-i+*\",\"*-i\"}"), QuestionTable::INVALID_QUESTION);
  EXPECT_EQ(table_.GetQuestionCount(), 0u);
  EXPECT_EQ(table_.AddQuestion("\"*-e+*\"}"), 0u);
  EXPECT_TRUE(table_.Match(0, Current("e")));
}

// INVALID_QUESTION is a legal argument that simply never matches, while another number past the
// end throws. With one question stored, 1 is the first such number.
TEST_F(QuestionTableTest, QuestionNumbersOutsideTheTable) {
  EXPECT_FALSE(table_.Match(QuestionTable::INVALID_QUESTION, Current("a")));
  table_.AddQuestion("\"*\"}");
  try {
    table_.Match(1, Current("a"));
    FAIL();
  } catch (const std::overflow_error& e) {
    EXPECT_STREQ(e.what(), "HmmQuestionTable::Match() Invalid question index.");
  }
}

TEST_F(QuestionTableTest, AddPatternDoesNotCountIntoAQuestion) {
  table_.AddQuestion("\"*-a+*\"}");
  EXPECT_TRUE(table_.AddPattern("*-i+*"));
  EXPECT_FALSE(table_.AddPattern("*-i"));
  EXPECT_FALSE(table_.Match(0, Current("i")));
}

TEST_F(QuestionTableTest, StreamFormRoundTrips) {
  table_.AddQuestion("\"*-a+*\",\"*-i+*\"}");
  table_.AddQuestion("}");
  table_.AddQuestion("\"*-i+*\"}");
  dwtest::ScriptedOutputStream out;
  out << pool_ << table_;
  // Layout: 3 questions, 3 pattern indexes, the indexes 0 1 1, the first positions 0 2 2, then the
  // counts 2 0 1. Question 2 starts at position 2, takes one index and so finds pattern 1,
  // "*-i+*".
  const std::string expected_table = U32(3) + U32(3) + U32(0) + U32(1) + U32(1) + U32(0) + U32(2) + U32(2) +
                                     U32(2) + U32(0) + U32(1);
  ASSERT_TRUE(out.Written().ends_with(expected_table));

  LabelPatternPool pool(analyzer_);
  QuestionTable table(pool);
  // Reading must replace this question rather than append to it, hence 3 questions afterwards and
  // not 4.
  table.AddQuestion("\"*-o+*\"}");
  dwtest::ScriptedInputStream in(out.Written());
  // Seven is no multiple of four, so some 32-bit values arrive split over two reads.
  in.MaxPerRead(7);
  in >> pool >> table;
  EXPECT_EQ(in.Consumed(), out.Written().size());
  ASSERT_EQ(table.GetQuestionCount(), 3u);
  EXPECT_TRUE(table.Match(0, Current("i")));
  EXPECT_FALSE(table.Match(1, Current("i")));
  EXPECT_TRUE(table.Match(2, Current("i")));
  EXPECT_FALSE(table.Match(2, Current("a")));
}

TEST_F(QuestionTableTest, CorruptFormsAreRefused) {
  pool_.GetPatternIndex("*-a+*");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Same layout as in the round trip, against a pool whose sole index is 0. In the overflow case 1
  // + 0xffffffff wraps to 0 in 32 bits, which a plain sum check would let through.
  const Case cases[] = {
      {"pattern index beyond the pool", U32(1) + U32(1) + U32(1) + U32(0) + U32(1)},
      {"question beyond the pattern indexes", U32(1) + U32(1) + U32(0) + U32(0) + U32(2)},
      {"first position beyond the pattern indexes", U32(1) + U32(1) + U32(0) + U32(5) + U32(0)},
      {"count overflowing 32 bits", U32(1) + U32(1) + U32(0) + U32(1) + U32(0xffffffffu)},
      {"ends inside the counts", U32(1) + U32(1) + U32(0) + U32(0)},
      {"huge counts on a short stream", U32(0xfffffff0u) + U32(0xfffffff0u) + U32(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled in each round, so that the count of 0 below proves the failed read emptied the
    // table.
    table_.AddQuestion("\"*-a+*\"}");
    dwtest::ScriptedInputStream in(c.bytes);
    EXPECT_THROW(in >> table_, StreamException);
    EXPECT_EQ(table_.GetQuestionCount(), 0u);
  }
}

}  // namespace
}  // namespace dwsinger2
