/*
 * Checks three stream nodes that build one parameter stream out of several inputs: a weighted sum,
 * a mix by per-frame ratios, and a selector that reads each run of frames from one module. The
 * inputs are ramps whose values spell out stream and frame, so an output value shows where it came
 * from. The tests share one demand: after a read or seek the inputs stand at the same frame as the
 * node, even when one of them ends early. The rest covers what happens with missing, refusing or
 * disagreeing inputs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_language_selector.h"
#include "engine/parameters/dw_parameter_adder.h"
#include "engine/parameters/dw_parameter_interpolator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace {

using dwsinger2::AnalysisLanguage;
using dwsinger2::GeneratedParameters;
using dwsinger2::LanguageSelector;
using dwsinger2::ParameterAdder;
using dwsinger2::ParameterInterpolator;
using dwsinger2::SynthesizerException;
using Rows = std::vector<std::vector<double>>;
using dwtest::ReadRows;

// Frame f, dimension d: base + f + d / 10.
dwtest::RampNode Stream(double base, std::size_t end) {
  // The lambda captures `base` by value because it outlives this call. Stream(20, 20) gives 21.1
  // at frame 1, dimension 1.
  return dwtest::RampNode(2, end, [base](std::size_t f, std::size_t d) { return base + f + d / 10.0; });
}

const dwtest::FakeLabel& Label() {
  // Static storage lets the tests share one label through the returned reference.
  static const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {10});
  return label;
}

TEST(ParameterAdderTest, SumsWeightedStreams) {
  dwtest::RampNode a = Stream(100, 10), b = Stream(10, 10), c = Stream(1, 10);
  ParameterAdder difference;
  difference.PushBackGenerator(&a);
  difference.PushBackGenerator(&b);
  // Both ramps rise alike, so subtracting them leaves 100 - 10 = 90 in both frames and dimensions.
  difference.SetWeights({1, -1});
  ASSERT_TRUE(difference.Open(Label()));
  EXPECT_EQ(ReadRows(difference, 2, 2), (Rows{{90, 90}, {90, 90}}));

  ParameterAdder three;
  three.PushBackGenerator(&a);
  three.PushBackGenerator(&b);
  three.PushBackGenerator(&c);
  // One weight for three inputs: the inputs without a weight count with 1, as the sum below shows.
  three.SetWeights({2});
  // The earlier reads left `a` and `b` at frame 2 while `c` is still at 0; this seek brings the
  // three together.
  ASSERT_EQ(three.Seek(4, std::ios_base::beg), 4u);
  EXPECT_EQ(b.GetPosition(), 4u);
  EXPECT_EQ(c.GetPosition(), 4u);
  // 2 (100 + 4) + (10 + 4) + (1 + 4), and the same plus 4 × 0.1 in dimension 1.
  const Rows rows = ReadRows(three, 1, 2);
  EXPECT_DOUBLE_EQ(rows[0][0], 227);
  EXPECT_DOUBLE_EQ(rows[0][1], 227.4);
}

TEST(ParameterAdderTest, KeepsItsInputsTogetherWhenOneEndsEarly) {
  dwtest::RampNode a = Stream(0, 20), b = Stream(0, 7);
  ParameterAdder adder;
  adder.PushBackGenerator(&a);
  adder.PushBackGenerator(&b);
  adder.SetWeights({1, 0});  // a zero weight still reads its input
  ASSERT_TRUE(adder.Open(Label()));
  // Ten frames are asked for, but `b` ends after seven, and the shortest input decides the length.
  const Rows rows = ReadRows(adder, 10, 2);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[6][0], 6);
  // By the time `b` turns out to have ended, `a` has read past frame 7. Exactly one seek takes it
  // back; without it the next sum would add frames of different times.
  EXPECT_EQ(a.Seeks(), (std::vector<std::size_t>{7}));
  EXPECT_EQ(adder.GetPosition(), 7u);
  EXPECT_EQ(b.GetPosition(), 7u);
}

TEST(ParameterAdderTest, RefusesMissingAndStrayInputs) {
  ParameterAdder adder;
  GeneratedParameters<double> out(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { adder.Read(1, out); },
                                                    "Failed to read. No generators are set.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { adder.Seek(0, std::ios_base::beg); },
                                                    "Failed to seek. Parameter adder has no generators.");
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { adder.GetPosition(); }, "ParameterAdder::GetPosition(). Parameter adder has no generators.");
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { adder.PushBackGenerator(nullptr); },
      "ParameterAdder::PushBackGenerator() Given generator pointer is nullptr.");
  // Opening without inputs succeeds, since nothing can refuse, although reading, seeking and
  // asking the position throw in the same state.
  EXPECT_TRUE(adder.Open(Label()));

  dwtest::RampNode a = Stream(0, 5), b = Stream(0, 5);
  // The adder compares the positions its inputs report after a seek and throws when they differ,
  // instead of summing inputs that have drifted apart.
  b.AnswerSeeksWrongly();
  adder.PushBackGenerator(&a);
  adder.PushBackGenerator(&b);
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { adder.Seek(1, std::ios_base::beg); },
      "Failed to seek. Parameter adder gets different new positions from generators.");

  // Opening stops at the first input that refuses.
  dwtest::RampNode refusing = Stream(0, 5), after = Stream(0, 5);
  refusing.RefuseOpen();
  ParameterAdder stopping;
  stopping.PushBackGenerator(&refusing);
  stopping.PushBackGenerator(&after);
  EXPECT_FALSE(stopping.Open(Label()));
  EXPECT_EQ(after.Opens(), 0u);
  // Clearing forgets the inputs, so the position query throws again as it does for a new adder.
  stopping.Clear();
  EXPECT_THROW(stopping.GetPosition(), SynthesizerException);
}

TEST(ParameterInterpolatorTest, MixesInputsByTheFramesRatios) {
  // One row per frame, one ratio per input. The table is shorter than both inputs, so it alone
  // ends the mix: eight frames requested, five delivered.
  dwtest::TableRatio ratio({{0.3, 0.7}, {0.3, 0.7}, {1, 0}, {0, 1}, {0.5, 0.5}});  // fails at frame 5
  dwtest::RampNode a = Stream(10, 20), b = Stream(20, 20);
  ParameterInterpolator interpolator(ratio);
  interpolator.PushBackGenerator(&a);
  interpolator.PushBackGenerator(&b);
  ASSERT_TRUE(interpolator.Open(Label()));
  const Rows rows = ReadRows(interpolator, 8, 2);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_DOUBLE_EQ(rows[0][0], 0.3 * 10 + 0.7 * 20);
  // Frame 1, dimension 1 mixes 11.1 and 21.1 into 3.33 + 14.77 = 18.1.
  EXPECT_DOUBLE_EQ(rows[1][1], 0.3 * 11.1 + 0.7 * 21.1);
  // A ratio of {1, 0} passes the first input through, 10 + 2; the next frame's {0, 1} passes the
  // second, 20 + 3.
  EXPECT_DOUBLE_EQ(rows[2][0], 12);
  EXPECT_DOUBLE_EQ(rows[3][0], 23);
  EXPECT_EQ(interpolator.GetPosition(), 5u);
  EXPECT_EQ(b.GetPosition(), 5u);
}

TEST(ParameterInterpolatorTest, SeeksBackWhenAnInputEndsAndRefusesAMismatchedRatio) {
  // The ratios cover four frames, so the cut after two comes from `b` alone.
  dwtest::TableRatio ratio({{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}});
  dwtest::RampNode a = Stream(0, 10), b = Stream(0, 2);
  ParameterInterpolator interpolator(ratio);
  interpolator.PushBackGenerator(&a);
  interpolator.PushBackGenerator(&b);
  ASSERT_TRUE(interpolator.Open(Label()));
  EXPECT_EQ(ReadRows(interpolator, 4, 2).size(), 2u);
  // `a` has more frames to give but must not stay ahead of `b`, or the next mix would pair
  // different frames.
  EXPECT_EQ(a.GetPosition(), 2u);

  dwtest::RampNode c = Stream(0, 10);
  // The rows hold two ratios, so a third input has no share. Open throws here, whereas an input
  // that refuses to open makes the adder's Open return false.
  interpolator.PushBackGenerator(&c);
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { interpolator.Open(Label()); },
      "Failed to open. Interpolation ratio size is different from generator list size.");
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { interpolator.PushBackGenerator(nullptr); },
      "ParameterInterpolator::PushBackGenerator() Given generator pointer is nullptr.");
  interpolator.Clear();
  GeneratedParameters<double> out(1, 2);
  EXPECT_THROW(interpolator.Read(1, out), SynthesizerException);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { interpolator.Seek(0, std::ios_base::beg); },
                                                    "Failed to seek. Parameter interpolator has no generators.");
}

// Six phonemes of two frames each, in languages none, Japanese, none, English, Mandarin, English.
class LanguageSelectorTest : public ::testing::Test {
 protected:
  LanguageSelectorTest() {
    const AnalysisLanguage languages[] = {AnalysisLanguage::UNKNOWN,  AnalysisLanguage::JAPANESE,
                                          AnalysisLanguage::UNKNOWN,  AnalysisLanguage::ENGLISH,
                                          AnalysisLanguage::MANDARIN, AnalysisLanguage::ENGLISH};
    std::vector<dwtest::FakeLabel::Line> lines;
    // The context text is the same for all six phonemes, so only the language field can steer the
    // selection.
    for (AnalysisLanguage language : languages) lines.push_back({"xx-a+xx", -1, -1, language});
    label_ = std::make_unique<dwtest::FakeLabel>(lines);
    // English is registered before Japanese, so a fallback to Japanese cannot come from the order
    // of registration.
    EXPECT_TRUE(selector_.AddLanguageModule(AnalysisLanguage::ENGLISH, &english_));
    EXPECT_TRUE(selector_.AddLanguageModule(AnalysisLanguage::JAPANESE, &japanese_));
  }

  // Keeps dimension 0 only, where the hundreds name the module and the rest is the frame: 207 is
  // English frame 7. The result is shorter than `count` when the stream ends.
  std::vector<double> ReadFirst(std::size_t count) {
    std::vector<double> values;
    for (const std::vector<double>& row : ReadRows(selector_, count, 2)) values.push_back(row[0]);
    return values;
  }

  std::unique_ptr<dwtest::FakeLabel> label_;
  // Six phonemes of 2 frames make the 12 frames of both modules. The selector is built from this
  // object and given pointers to the modules, so it is declared last and destroyed first.
  dwtest::FakeTimingGetter timing_{{{2}, {2}, {2}, {2}, {2}, {2}}};
  dwtest::RampNode japanese_ = Stream(100, 12);
  dwtest::RampNode english_ = Stream(200, 12);
  LanguageSelector selector_{timing_};
};

TEST_F(LanguageSelectorTest, ReadsEachRunFromItsLanguagesModule) {
  ASSERT_TRUE(selector_.Open(*label_));
  EXPECT_EQ(japanese_.Opens(), 1u);
  // Phonemes 0 and 2 take Japanese from their neighbours; Mandarin has no module and reads the
  // lowest language, Japanese.
  EXPECT_EQ(ReadFirst(5), (std::vector<double>{100, 101, 102, 103, 104}));
  // No English frame has been delivered yet, but its module has moved along and is in step when
  // its run begins.
  EXPECT_EQ(english_.GetPosition(), 5u);
  // Frames 0-5 are Japanese, 6-7 English, 8-9 the Mandarin fallback and 10-11 English again. This
  // one read crosses three changes of language and stops at frame 12.
  EXPECT_EQ(ReadFirst(20), (std::vector<double>{105, 206, 207, 108, 109, 210, 211}));
  EXPECT_EQ(selector_.GetPosition(), 12u);
  EXPECT_EQ(japanese_.GetPosition(), 12u);
  EXPECT_EQ(english_.GetPosition(), 12u);
  EXPECT_TRUE(ReadFirst(3).empty());

  // Frame 7 lies inside the English run, so the run has to be found from the position, not from
  // its start.
  ASSERT_EQ(selector_.Seek(7, std::ios_base::beg), 7u);
  EXPECT_EQ(japanese_.GetPosition(), 7u);
  EXPECT_EQ(ReadFirst(2), (std::vector<double>{207, 108}));
}

TEST_F(LanguageSelectorTest, RegistersEachLanguageOnce) {
  dwtest::RampNode other = Stream(300, 12);
  // The first module stays registered; `other` is never opened below. A null module is likewise
  // refused with false, not with an exception.
  EXPECT_FALSE(selector_.AddLanguageModule(AnalysisLanguage::ENGLISH, &other));
  EXPECT_FALSE(selector_.AddLanguageModule(AnalysisLanguage::KOREAN, nullptr));
  ASSERT_TRUE(selector_.Open(*label_));
  EXPECT_EQ(other.Opens(), 0u);
  ASSERT_TRUE(selector_.Open(*label_));  // a second Open closes first
  EXPECT_EQ(english_.Closes(), 1u);

  english_.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { selector_.Seek(1, std::ios_base::beg); },
                                                    "LanguageSelector::Seek() Failed to seek.");

  // A cleared selector acts as an empty stream at position 0 and does not throw.
  selector_.Clear();
  EXPECT_EQ(selector_.GetPosition(), 0u);
  EXPECT_EQ(selector_.Seek(3, std::ios_base::beg), 0u);
  EXPECT_TRUE(ReadFirst(3).empty());
}

TEST_F(LanguageSelectorTest, RefusesReadingWhileClosed) {
  GeneratedParameters<double> out(1, 2);
  EXPECT_THROW(selector_.Read(1, out), SynthesizerException);
  // One refusing module fails the whole Open, and the selector then still counts as closed for
  // Read.
  japanese_.RefuseOpen();
  EXPECT_FALSE(selector_.Open(*label_));
  EXPECT_THROW(selector_.Read(1, out), SynthesizerException);
}

}  // namespace
