/*
 * Checks how lines of question text become the dimensions of a numeric vector, and how a label
 * context and a frame's timing fill that vector. A test loads lines into the compiler, sets single
 * label fields in the context, then compiles and compares the values. The analyzer for the label
 * format is shared by the pattern pool, the compiler and the context, so the field positions
 * agree. Compilation can cover both kinds of question, or just those on the context or on the
 * position.
 */
#include "engine/synthesis/neural/dw_dnn_label_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_label_compiler_internal.h"
#include "tests/support/dw_model_set_writer.h"

namespace dwsinger2 {
namespace {

// Lies outside the values from 0 to 1 that the questions here give, so a slot that was never
// written stands out.
constexpr double UNTOUCHED = -99;

// The same frame and length go into the phoneme and the state counters, so these tests cannot tell
// which pair a question reads. States count from 0, with 5 per phoneme by default.
ITimingInfoGetter::TimingInfo Timing(std::uint32_t f, std::uint32_t F, std::uint8_t s = 0, std::uint8_t S = 5) {
  ITimingInfoGetter::TimingInfo timing;
  timing.frame_in_phoneme = f;
  timing.phoneme_frames = F;
  timing.state = s;
  timing.states = S;
  timing.frame_in_state = f;
  timing.state_frames = F;
  return timing;
}

class LabelCompilerTest : public ::testing::Test {
 protected:
  // The format decides which fields a label has. The context is sized to that count so that
  // setting a field by its index has a slot to write to.
  explicit LabelCompilerTest(const char* format = LabelFormat::SINGER) : analyzer_(format) {
    context_.Resize(analyzer_.GetFieldCount());
  }

  StatusCode LoadText(const std::string& text) {
    ConverterFromStringToInputStream stream(text);
    return compiler_.LoadFromAscii(stream, false);
  }

  // Sets the label field between two delimiters.
  void SetField(const char* left, const char* right, const std::string& text) {
    const LabelContextExtractor field = LabelContextExtractor::Create(analyzer_, left, right);
    ASSERT_TRUE(field.IsValid()) << left << " " << right;
    context_.Set(field.GetIndex(), text);
  }

  // Every dimension for the context and timing; UNTOUCHED where nothing was written.
  std::vector<double> CompileAll(const ITimingInfoGetter::TimingInfo& timing, StatusCode expected =
                                                                                   StatusCode::CODE_SUCCESS) {
    std::vector<double> vector(compiler_.GetNumDimensions(), UNTOUCHED);
    EXPECT_EQ(compiler_.Compile(context_, timing, vector.data(), 0, vector.size()), expected);
    return vector;
  }

  // The pool is built from the analyzer and the compiler from both, so the analyzer must be
  // declared first and the pool second.
  LabelAnalyzer analyzer_;
  LabelPatternPool pool_{analyzer_};
  DnnLabelCompiler compiler_{analyzer_, pool_};
  AnalyzedContext context_;
};

TEST_F(LabelCompilerTest, LineRulesDecideWhichLinesAreRead) {
  struct Case {
    const char* line;
    bool accepted;
    std::uint8_t type;  // of the dimension added, when one is
  };
  // Three kinds of line follow different rules. A reserved name needs MIN and MAX, both with a
  // value. A pattern list without %d refuses both keys but takes CLIP_MIN. A %d pattern needs both
  // keys present, though they may be empty. A leading blank, an unknown word, a key in lower case
  // or an unclosed brace refuses the line in the cases below.
  const Case cases[] = {
      {"Pos_C-Frame_in_Phone(Fw) MIN=1 MAX=101", true, DnnLabelCompiler::TYPE_RESERVED},
      {"Pos_C-Frame_in_Phone(Fw) {} MIN=1 MAX=101", true, DnnLabelCompiler::TYPE_RESERVED},
      {"Pos_C-Frame_in_Phone(Fw) MAX=101", false, 0},
      {"Pos_C-Frame_in_Phone(Fw) MIN=1", false, 0},
      {"Pos_C-Frame_in_Phone(Fw) MIN= MAX=101", false, 0},
      {"Not_A_Reserved_Name MIN=0 MAX=1", false, 0},
      {"Pos_Cos_C-Frame_in_Phone() MIN=0 MAX=1", false, 0},
      {"C-Vowel {*-a+*,*-i+*}", true, DnnLabelCompiler::TYPE_PATTERNS},
      {"C-Vowel {*-a+*} CLIP_MIN=0 # MIN=1 is a comment", true, DnnLabelCompiler::TYPE_PATTERNS},
      {"C-Vowel {*-a+*} MIN=0", false, 0},
      {"C-Vowel {*-a+*} MAX=1", false, 0},
      {"C-Vowel {*-a+*", false, 0},
      {"C-Vowel {no fields}", false, 0},
      {"C-Number {*-%d+*} MIN=0 MAX=9", true, DnnLabelCompiler::TYPE_INT},
      {"C-Number {*-%d+*} MIN= MAX=", true, DnnLabelCompiler::TYPE_INT},
      {"C-Number {*-%d+*} MIN=0", false, 0},
      {"C-Number {*-%d+*} MAX=9", false, 0},
      {"C-Number {*-*%d+*} MIN=0 MAX=9", false, 0},
      {" C-Vowel {*-a+*}", false, 0},
      {"C-Vowel {*-a+*} EXTRA", false, 0},
      {"C-Vowel {*-a+*} min=1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    compiler_.Clear();
    EXPECT_EQ(compiler_.ConvertLine(c.line, false), c.accepted);
    // A refused line must add no dimension. This has to be an ASSERT, because GetType(0) below
    // needs a dimension to exist.
    ASSERT_EQ(compiler_.GetNumDimensions(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_EQ(compiler_.GetType(0), c.type);
    }
  }
}

TEST_F(LabelCompilerTest, FirstPercentDMarksTheField) {
  struct Case {
    const char* pattern;
    bool marker;
  };
  // Percent signs pair up from the left. "%%d" is one pair followed by a plain d, so it has no
  // marker; in "%%%d" the pair is followed by %d, which is one.
  const Case cases[] = {{"%d*", true}, {"a%d", true}, {"%%d", false}, {"%%%d", true}, {"*-a+*", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(detail::HasIntMarker(c.pattern), c.marker);
  }
  // A pair folds into one percent sign, as in "a%b%", except directly before a d. Folded there,
  // "%%d" would turn into "%d" and read as a marker.
  EXPECT_EQ(detail::UnescapePattern("%%%d"), "%%d");
  EXPECT_EQ(detail::UnescapePattern("%%d"), "%%d");
  EXPECT_EQ(detail::UnescapePattern("a%%b%%"), "a%b%");

  // "%%" before the marker is a literal "%": the field between "%" and "^".
  ASSERT_TRUE(compiler_.ConvertLine("C-Field {*%%%d^*} MIN=0 MAX=10", false));
  SetField("%", "^", "5");
  EXPECT_EQ(CompileAll(Timing(0, 1)), std::vector<double>{0.5});
}

TEST_F(LabelCompilerTest, IntQuestionClipsAndScales) {
  ASSERT_EQ(LoadText("C-Number {*-%d+*} MIN=0 MAX=10 CLIP_MIN=2 CLIP_MAX=8\n"), StatusCode::CODE_SUCCESS);
  struct Case {
    const char* field;
    double expected;
  };
  // Clipping comes before scaling: 1 is raised to 2 and gives 2/10, 9 is lowered to 8 and gives
  // 8/10. A field that holds no number gives 0, below the 0.2 that the lower clip would allow.
  const Case cases[] = {{"1", 0.2}, {"5", 0.5}, {"9", 0.8}, {"xx", 0}, {"x", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Field 3 is the one that "*-%d+*" reads in this label format.
    context_.Set(3, c.field);
    EXPECT_DOUBLE_EQ(CompileAll(Timing(0, 1))[0], c.expected);
  }
}

TEST_F(LabelCompilerTest, NoteQuestionsTakeOneDimensionPerRun) {
  const std::string text =
      "L-Note_Abs_Scale<=C0 {*/D:C0!*}\n"
      "L-Note_Abs_Scale<=Db0 {*/D:Db0!*}\n"
      "C-Note_Abs_Scale<=C0 {*/E:C0]*}\n"
      "C-Note_Abs_Scale<=Db0 {*/E:Db0]*}\n"
      "C-Note_Abs_Scale<= {*/E:C0]*}\n"
      "C-Note_Abs_Scale<=C {*/E:C]*}\n"
      "C-Note_Prev_Delta_Abs_Scale<=-19 {*~m19+*}\n"
      "C-Note_Prev_Delta_Abs_Scale<=-18 {*~m18+*}\n"
      "C-Note_Next_Delta_Abs_Scale<=-19 {*+m19!*}\n"
      "C-Note_Next_Delta_Abs_Scale<=-1 {*+m1!*}\n"
      "C-Note_Dynamic<=p4 {*-p4^*}\n"
      "C-Note_Dynamic<=p {*-p^*}\n";
  ASSERT_EQ(LoadText(text), StatusCode::CODE_SUCCESS);
  // Neighbouring lines with the same name up to "<=" merge into one dimension. The twelve lines
  // form runs of 2, 4, 2, 2 and 2, and the lines in the second run with an incomplete pitch do not
  // break it.
  ASSERT_EQ(compiler_.GetNumDimensions(), 5u);
  SetField("/D:", "!", "C1");
  SetField("/E:", "]", "G4");
  SetField("~", "+", "m1");
  SetField("+", "!", "xx");
  SetField("-", "^", "mf");
  // Pitches count semitones from C0, so C1 is 12 and G4 is 4 * 12 + 7 = 55. The delta counts from
  // m19, which makes m1 18. The field "xx" names no delta and gives 0, not an error.
  EXPECT_EQ(CompileAll(Timing(0, 1)), (std::vector<double>{12.0 / 120, 55.0 / 120, 18.0 / 39, 0, 6.0 / 11}));
  SetField("/E:", "]", "H4");  // not a pitch name
  EXPECT_EQ(CompileAll(Timing(0, 1))[1], 0);
}

TEST_F(LabelCompilerTest, ReservedQuestionsAnswerThePosition) {
  struct Case {
    const char* line;
    ITimingInfoGetter::TimingInfo timing;
    double expected;
  };
  // For frame 2 of 10 the phase has gone from pi to pi * (1 + 2/5) on its way up to the middle.
  // For frame 7 it is 2/5 of pi past the peak at frame 5.
  const double rising = 0.5 * std::cos(std::numbers::pi * 1.4) + 0.5;
  const double falling = 0.5 * std::cos(std::numbers::pi * 0.4) + 0.5;
  // Forward positions start at 1, so frame 50 is 51 and gives (51 - 1) / 100; frame 200 is held at
  // MAX. Backward, frame 10 of 60 has 50 left. State 3 is numbered 5, an offset of 2. In percent,
  // frame 1 of 5 has 3 of 4 steps left, while a phoneme of one frame, with no steps to divide by,
  // answers 50. A CLIP_MAX of 40 limits the value, but MAX still sets the scale, hence 0.4.
  const Case cases[] = {
      {"Pos_C-Frame_in_Phone(Fw) MIN=1 MAX=101", Timing(50, 300), 0.5},
      {"Pos_C-Frame_in_Phone(Fw) MIN=1 MAX=101", Timing(200, 300), 1},
      {"Pos_C-Frame_in_Phone(Bw) MIN=0 MAX=100", Timing(10, 60), 0.5},
      {"Pos_C-State_in_Phone(Fw) MIN=0 MAX=10", Timing(0, 1, 3), 0.5},
      {"Pos_Percent_C-Frame_in_Phone(Fw) MIN=0 MAX=100", Timing(0, 1), 0.5},
      {"Pos_Percent_C-Frame_in_Phone(Bw) MIN=0 MAX=100", Timing(1, 5), 0.75},
      {"Log_Phone_Duration MIN=0 MAX=10", Timing(0, 100), std::log(100.0) / 10},
      {"Pos_to_Half_C-Frame_in_Phone(Fw) MIN=0 MAX=10", Timing(8, 10), 0.5},
      {"Phoneme_Duration MIN=0 MAX=100 CLIP_MAX=40", Timing(0, 70), 0.4},
      {"Pos_Cos_C-Frame_in_Phone(010) MIN=0 MAX=1", Timing(0, 10), 0},
      {"Pos_Cos_C-Frame_in_Phone(010) MIN=0 MAX=1", Timing(2, 10), rising},
      {"Pos_Cos_C-Frame_in_Phone(010) MIN=0 MAX=1", Timing(5, 10), 1},
      {"Pos_Cos_C-Frame_in_Phone(010) MIN=0 MAX=1", Timing(7, 10), falling},
      {"Pos_Cos_C-Frame_in_Phone(1) MIN=0 MAX=1", Timing(7, 10), UNTOUCHED},
      {"Idx_C-State_in_Phone(6) MIN=0 MAX=1", Timing(0, 1, 4), 1},
      {"Idx_C-State_in_Phone(6) MIN=0 MAX=1", Timing(0, 1, 3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    compiler_.Clear();
    ASSERT_TRUE(compiler_.ConvertLine(c.line, false));
    // The single-digit cosine case also expects a successful status, yet its slot stays unwritten.
    // The tolerance is for the rounding in the cosine and logarithm.
    EXPECT_NEAR(CompileAll(c.timing)[0], c.expected, 1e-12);
  }
}

TEST_F(LabelCompilerTest, ReservedQuestionsRefuseImpossibleArguments) {
  struct Case {
    const char* line;
    ITimingInfoGetter::TimingInfo timing;
  };
  // With 5 states numbered from 2, the valid arguments run from 2 to 6, so 7 and 1 are both out of
  // range.
  const Case cases[] = {
      {"Idx_C-State_in_Phone(7) MIN=0 MAX=1", Timing(0, 1, 4)},
      {"Idx_C-State_in_Phone(1) MIN=0 MAX=1", Timing(0, 1, 0)},
      {"Pos_Cos_C-Frame_in_Phone(012) MIN=0 MAX=1", Timing(0, 10)},
      {"Pos_Cos_C-Frame_in_Phone(010) MIN=0 MAX=1", Timing(10, 10)},  // a frame beyond the phoneme
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    compiler_.Clear();
    // The line itself is accepted: the bad argument shows up when a position is compiled, not when
    // the text is loaded.
    ASSERT_TRUE(compiler_.ConvertLine(c.line, false));
    CompileAll(c.timing, StatusCode::CODE_LOGIC_ERROR);
    std::vector<double> vector(1, UNTOUCHED);
    EXPECT_EQ(compiler_.CompilePosition(c.timing, vector.data(), 0, 1), StatusCode::CODE_LOGIC_ERROR);
    // CompileContext is given no timing and succeeds here, because the position question that
    // fails above is not evaluated.
    EXPECT_EQ(compiler_.CompileContext(context_, vector.data(), 0, 1), StatusCode::CODE_SUCCESS);
  }
}

TEST_F(LabelCompilerTest, CompileWritesOnlyTheAskedRange) {
  // A comment, an empty line and a line of blanks add nothing. The text also covers a line ending
  // in "\r\n" and a last line with no line end.
  ASSERT_EQ(LoadText("# header\n\n  \t\nC-A {*-a+*}\r\nPhone_Duration MIN=0 MAX=10\nC-I {*-i+*}"),
            StatusCode::CODE_SUCCESS);
  ASSERT_EQ(compiler_.GetNumDimensions(), 3u);
  context_.Set(3, "a");
  std::vector<double> vector(3, UNTOUCHED);
  // The range is half open: from 1 to 1 is empty and from 0 to 2 writes two slots. An end of 99 is
  // cut to the 3 dimensions there are, so nothing past the vector is written.
  EXPECT_EQ(compiler_.Compile(context_, Timing(0, 5), vector.data(), 1, 1), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(vector, (std::vector<double>{UNTOUCHED, UNTOUCHED, UNTOUCHED}));
  EXPECT_EQ(compiler_.Compile(context_, Timing(0, 5), vector.data(), 0, 2), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(vector, (std::vector<double>{1, 0.5, UNTOUCHED}));
  EXPECT_EQ(compiler_.CompileContext(context_, vector.data(), 0, 99), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(vector, (std::vector<double>{1, 0.5, 0}));
}

TEST_F(LabelCompilerTest, RefusedLineStopsTheLoad) {
  // The second line fails because MIN has no place in a pattern without %d. The dimension from the
  // first line stays and the third line is not read, so a failed load leaves a partly filled
  // compiler.
  EXPECT_EQ(LoadText("C-A {*-a+*}\nC-B {*-b+*} MIN=1\nC-I {*-i+*}\n"), StatusCode::CODE_IO_ERROR);
  EXPECT_EQ(compiler_.GetNumDimensions(), 1u);

  // Load replaces what the compiler held, giving 2 dimensions and not 3, and stops right at the
  // end of its record so that the next reader of the stream finds its own data.
  const std::string record = dwtest::LabelCompilerRecord("C-A {*-a+*}\nC-I {*-i+*}\n") + "after";
  ConverterFromStringToInputStream stream(record);
  ASSERT_EQ(compiler_.Load(stream), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(compiler_.GetNumDimensions(), 2u);
  std::string rest(5, '\0');
  EXPECT_EQ(stream.Read(reinterpret_cast<unsigned char*>(rest.data()), 5), 5u);
  EXPECT_EQ(rest, "after");

  ConverterFromStringToInputStream empty(dwtest::LabelCompilerRecord(""));
  ASSERT_EQ(compiler_.Load(empty), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(compiler_.GetNumDimensions(), 0u);
}

class HighLowTest : public LabelCompilerTest {
 protected:
  HighLowTest() : LabelCompilerTest(LabelFormat::TALKER_ja_JP_old) {}
};

TEST_F(HighLowTest, AccentAndMoraGiveHighOrLow) {
  ASSERT_EQ(LoadText("C-ja_JP_H {*}\nC-ja_JP_L {*}\n"), StatusCode::CODE_SUCCESS);
  struct Case {
    const char* accent;
    const char* mora;
    std::vector<double> expected;  // high, low
  };
  // An accent field above 0 gives low, as with 3 at mora 2. A negative one gives low at mora 1 and
  // high at mora 2, and 0 gives high at mora 1. If either field cannot be read, both answers are
  // 0, so a missing value is not taken for low.
  const Case cases[] = {
      {"0", "1", {1, 0}},
      {"-2", "1", {0, 1}},
      {"-2", "2", {1, 0}},
      {"3", "2", {0, 1}},
      {"xx", "1", {0, 0}},
      {"1", "", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.accent) + " " + c.mora);
    SetField("/A:", "+", c.accent);
    SetField("+", "+", c.mora);
    EXPECT_EQ(CompileAll(Timing(0, 1)), c.expected);
  }
}

TEST_F(HighLowTest, SingerQuestionsNeedTheirFields) {
  // This label format lacks the note fields, so a line that loads under the singer format is
  // refused here and leaves no dimension behind.
  EXPECT_FALSE(compiler_.ConvertLine("C-Note_Abs_Scale<=C0 {*}", false));
  EXPECT_EQ(compiler_.GetNumDimensions(), 0u);
}

}  // namespace
}  // namespace dwsinger2
