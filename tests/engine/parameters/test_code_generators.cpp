/*
 * Checks three nodes that write values into some dimensions of the frames they pass on:
 * CodeGenerator mixes per-source codes by a ratio, ConstCodeGenerator repeats one code, and
 * LabelLogF0Generator turns note names from the label into log F0. RampNode serves as the upstream
 * and holds 1000 * frame + dimension, so dimensions that pass through are easy to tell from
 * written ones. Without an upstream, the two code generators write their own range alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters/dw_code_generator.h"
#include "engine/parameters/dw_const_code_generator.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_label_log_f0_generator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_table_ratio.h"

namespace {

using dwsinger2::CodeGenerator;
using dwsinger2::ConstCodeGenerator;
using dwsinger2::GeneratedParameters;
using dwsinger2::LabelContextExtractor;
using dwsinger2::LabelLogF0Generator;
using dwsinger2::SYNTHESIZER_NO_DATA;
using dwsinger2::SynthesizerException;
using Rows = std::vector<std::vector<double>>;

// Returns just the frames that Read reports, as rows. The buffer starts at -7, so a dimension that
// the node leaves alone shows up as -7.
Rows ReadRows(dwsinger2::IRandomAccessParameter<double>& node, std::size_t frames, std::size_t width) {
  GeneratedParameters<double> out(frames, width);
  for (std::size_t i = 0; i < frames; ++i)
    for (std::size_t d = 0; d < width; ++d) out.FrameParameterVector(i)[d] = -7;
  const std::size_t count = node.Read(frames, out);
  Rows rows;
  for (std::size_t i = 0; i < count; ++i)
    rows.emplace_back(out.FrameParameterVector(i), out.FrameParameterVector(i) + width);
  return rows;
}

class CodeGeneratorTest : public ::testing::Test {
 protected:
  const dwtest::FakeLabel label_ = dwtest::FakeLabel::FromPhonemes({"a"}, {4});
  dwtest::FakeTimingGetter timing_{{{4}}};
  dwtest::TableRatio ratio_{{{0.25, 0.75}, {0.25, 0.75}, {1, 0}}};  // position 3 fails
};

TEST_F(CodeGeneratorTest, MixesTheSourceCodesIntoItsRange) {
  dwtest::RampNode upstream(4, 4);
  // The range is dimensions 1 and 2, so 0 and 3 keep the upstream's values. With codes {1, 0} and
  // {0, 1} the mix equals the weights: 0.25 * 1 + 0.75 * 0 = 0.25 in dimension 1 at position 0.
  CodeGenerator generator(timing_, ratio_, &upstream, 1, 2);
  ASSERT_TRUE(generator.SetCode(0, {1, 0}));
  ASSERT_TRUE(generator.SetCode(1, {0, 1}));
  ASSERT_TRUE(generator.Open(label_));
  EXPECT_EQ(ReadRows(generator, 3, 4), (Rows{{0, 0.25, 0.75, 3}, {1000, 0.25, 0.75, 1003}, {2000, 1, 0, 2003}}));
  EXPECT_EQ(generator.GetPosition(), 3u);

  // A ratio source that fails mid-read throws after the frames before it, which count.
  EXPECT_EQ(generator.Seek(-2, std::ios_base::cur), 1u);
  EXPECT_EQ(upstream.GetPosition(), 1u);
  GeneratedParameters<double> out(3, 4);
  // From position 1, two frames are mixed before position 3 has no ratio. The upstream has by then
  // given frame 3 as well, so it stands at its end, 4, while the generator counts 3. Row 1 of the
  // buffer is position 2, where the weights {1, 0} give 1.0.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Read(3, out); },
                                                    "Failed to get interpolation ratio.");
  EXPECT_EQ(generator.GetPosition(), 3u);
  EXPECT_EQ(out.FrameParameterVector(1)[1], 1.0);

  // An upstream at its end ends the read.
  EXPECT_TRUE(ReadRows(generator, 2, 4).empty());

  GeneratedParameters<double> narrow(1, 2);
  EXPECT_THROW(generator.Read(1, narrow), SynthesizerException);

  // The upstream now reports a wrong position after a seek, which the generator must notice
  // instead of going on out of step.
  upstream.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Seek(0, std::ios_base::beg); },
                                                    "Failed to seek. Unknown error");
}

TEST_F(CodeGeneratorTest, StoresCodesZeroPaddedAndRefusesWhatDoesNotFit) {
  CodeGenerator generator(timing_, ratio_, nullptr, 0, 5);
  EXPECT_TRUE(generator.SetCode(0, {1, 2, 3}));
  // Six values exceed the range of 5, so the code is refused and source 1 adds nothing to the
  // mixes below.
  EXPECT_FALSE(generator.SetCode(1, {1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(generator.SetCode(2, {1}));  // index = number of sources
  ASSERT_TRUE(generator.Open(label_));
  // Without an upstream it writes its range only and returns the count.
  EXPECT_EQ(generator.Seek(1, std::ios_base::beg), 1u);
  // Position 1 gives 0.25 * {1, 2, 3} and position 2 the full code. The two missing digits are 0,
  // and dimension 5, past the range, keeps its -7.
  EXPECT_EQ(ReadRows(generator, 2, 6), (Rows{{0.25, 0.5, 0.75, 0, 0, -7}, {1, 2, 3, 0, 0, -7}}));
}

TEST_F(CodeGeneratorTest, RefusesUseWhileClosed) {
  dwtest::RampNode upstream(2, 4);
  CodeGenerator generator(timing_, ratio_, &upstream, 0, 2);
  GeneratedParameters<double> out(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Read(1, out); },
                                                    "Failed to read. ID generator is not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Seek(0, std::ios_base::beg); },
                                                    "Failed to seek. ID generator is not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.GetPosition(); },
                                                    "Failed to get position. ID generator is not opened.");
  // A failed open of the upstream must leave the generator closed; GetPosition serves as the
  // probe.
  upstream.RefuseOpen();
  EXPECT_FALSE(generator.Open(label_));
  EXPECT_THROW(generator.GetPosition(), SynthesizerException);
}

TEST(ConstCodeGeneratorTest, WritesItsCodeIntoEveryFrame) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {3});
  dwtest::RampNode upstream(3, 3);
  ConstCodeGenerator generator(&upstream, 1, 2, {5, 6});
  ASSERT_TRUE(generator.Open(label));
  EXPECT_EQ(ReadRows(generator, 5, 3), (Rows{{0, 5, 6}, {1000, 5, 6}, {2000, 5, 6}}));
  EXPECT_EQ(generator.GetPosition(), 3u);
  EXPECT_TRUE(ReadRows(generator, 1, 3).empty());
  GeneratedParameters<double> narrow(1, 2);
  EXPECT_THROW(generator.Read(1, narrow), SynthesizerException);

  // Without an upstream the full count is delivered, here even without a call of Open.
  ConstCodeGenerator alone(nullptr, 0, 2, {5, 6});
  EXPECT_EQ(ReadRows(alone, 2, 3), (Rows{{5, 6, -7}, {5, 6, -7}}));
  EXPECT_EQ(alone.GetPosition(), 2u);

  const std::vector<double> two_values{5, 6};
  dwtest::ExpectThrowWithText<std::logic_error>([&] { ConstCodeGenerator(nullptr, 0, 3, two_values); },
                                                "Constructor failed. Digit of code is different from dimension.");
}

TEST(LabelLogF0GeneratorTest, ReadsNoteNames) {
  struct Case {
    const char* note;
    double expected;
  };
  // The expected sums count semitones from C of octave 0: Db4 is 4 * 12 + 2 - 1 = 49. A flat
  // lowers the note, but # is not read as a sharp, so C#4 gives the same minimum as C0. B99 is
  // held at the maximum, and unknown letters give the no-data marker.
  const Case cases[] = {
      {"A4", std::log(440.0)},
      {"Bb3", std::log(233.08188075904496)},
      {"Db4", 2.7943256192525667 + 49 * 0.05776226504666211},
      {"C#4", LabelLogF0Generator::MIN_LOG_F0},
      {"C0", LabelLogF0Generator::MIN_LOG_F0},
      {"C-1", LabelLogF0Generator::MIN_LOG_F0},
      {"B", 2.7943256192525667 + 11 * 0.05776226504666211},  // no octave: octave 0
      {"B99", LabelLogF0Generator::MAX_LOG_F0},
      {"H4", SYNTHESIZER_NO_DATA},
      {"xx", SYNTHESIZER_NO_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // The marker must match exactly. An expected pitch below MIN_LOG_F0 is checked against the
    // minimum instead, since results are clamped there; the others may differ by rounding.
    if (c.expected == SYNTHESIZER_NO_DATA || c.expected < LabelLogF0Generator::MIN_LOG_F0) {
      EXPECT_EQ(LabelLogF0Generator::NoteLogF0(c.note),
                c.expected == SYNTHESIZER_NO_DATA ? SYNTHESIZER_NO_DATA : LabelLogF0Generator::MIN_LOG_F0);
    } else {
      EXPECT_NEAR(LabelLogF0Generator::NoteLogF0(c.note), c.expected, 1e-12);
    }
  }
}

// Phonemes whose next-phoneme field carries the note name ("xx" for none).
class LabelLogF0ReadTest : public ::testing::Test {
 protected:
  // One phoneme per note entry, each `frames` long.
  // The upstream runs `extra` frames past the timing.
  void Build(const std::vector<std::string>& notes, const std::vector<std::size_t>& frames, std::size_t extra = 0) {
    std::vector<dwtest::FakeLabel::Line> lines;
    std::vector<std::vector<std::size_t>> states;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // The note stands after the + of the label line, where the extractor created below with "+"
      // looks for it.
      lines.push_back({"xx-a+" + notes[i]});
      states.push_back({frames[i]});
      total_ += frames[i];
    }
    label_ = std::make_unique<dwtest::FakeLabel>(lines);
    timing_ = std::make_unique<dwtest::FakeTimingGetter>(states);
    total_ += extra;
    upstream_ = std::make_unique<dwtest::RampNode>(2, total_);
    generator_ = std::make_unique<LabelLogF0Generator>(
        *upstream_, *timing_, LabelContextExtractor::Create(label_->GetAnalyzer(), "+", ""), 1);
    ASSERT_TRUE(generator_->Open(*label_));
  }

  std::vector<double> Read() {
    std::vector<double> values;
    // Asking for one frame more than the upstream has shows that the read stops at its end.
    // Dimension 1 is the one the generator writes.
    for (const std::vector<double>& row : ReadRows(*generator_, total_ + 1, 2)) values.push_back(row[1]);
    return values;
  }

  // Members are destroyed in reverse order, so generator_ goes before the upstream and timing it
  // was built on.
  std::size_t total_ = 0;
  std::unique_ptr<dwtest::FakeLabel> label_;
  std::unique_ptr<dwtest::FakeTimingGetter> timing_;
  std::unique_ptr<dwtest::RampNode> upstream_;
  std::unique_ptr<LabelLogF0Generator> generator_;
};

TEST_F(LabelLogF0ReadTest, BridgesPhonemesWithoutNotesByAStraightLine) {
  const double f = LabelLogF0Generator::NoteLogF0("G3");
  const double w = LabelLogF0Generator::NoteLogF0("D4");
  // The 2 frames before G3 take its pitch, which gives 4 equal frames, and the 3 frames after D4
  // keep its pitch. The 4 frames between the notes make five equal steps from the last G3 frame to
  // the first D4 frame, hence k / 5.
  Build({"xx", "G3", "xx", "D4", "xx", "xx"}, {2, 2, 4, 2, 1, 2});
  std::vector<double> expected{f, f, f, f};
  for (int k = 1; k <= 4; ++k) expected.push_back(f + (w - f) * k / 5);
  expected.insert(expected.end(), {w, w, w, w, w});
  const std::vector<double> values = Read();
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], expected[i]) << i;
  // The other dimension passes through.
  ASSERT_EQ(generator_->Seek(5, std::ios_base::beg), 5u);
  EXPECT_EQ(ReadRows(*generator_, 1, 2)[0][0], 5000.0);
}

TEST_F(LabelLogF0ReadTest, BridgesRunsOfSeveralPhonemes) {
  const double f = LabelLogF0Generator::NoteLogF0("A4");
  const double w = LabelLogF0Generator::NoteLogF0("A5");
  // Both phonemes without a note form one gap of 2 + 3 = 5 frames, crossed in sixths with no bend
  // where they meet.
  Build({"A4", "xx", "xx", "A5"}, {1, 2, 3, 1});
  const std::vector<double> values = Read();
  ASSERT_EQ(values.size(), 7u);
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(values[k], f + (w - f) * k / 6) << k;
}

TEST_F(LabelLogF0ReadTest, WithoutNotesEveryFrameIsUndefined) {
  // H4 is no readable note, so it counts the same as xx and there is no pitch to hold or bridge.
  Build({"xx", "H4"}, {2, 1});
  EXPECT_EQ(Read(), (std::vector<double>(3, SYNTHESIZER_NO_DATA)));
}

TEST_F(LabelLogF0ReadTest, FramesWithoutTimingHaveNoNote) {
  Build({"A4"}, {2}, 1);
  const double a4 = LabelLogF0Generator::NoteLogF0("A4");
  EXPECT_EQ(Read(), (std::vector<double>{a4, a4, SYNTHESIZER_NO_DATA}));
}

TEST_F(LabelLogF0ReadTest, RefusesNarrowFramesAfterReadingAndUseWhileClosed) {
  Build({"A4"}, {3});
  GeneratedParameters<double> narrow(2, 1);
  // The upstream refuses frames of the wrong length itself, so read through a one-dimension stream.
  dwtest::RampNode one(1, 3);
  LabelLogF0Generator generator(one, *timing_, LabelContextExtractor::Create(label_->GetAnalyzer(), "+", ""), 1);
  ASSERT_TRUE(generator.Open(*label_));
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Read(2, narrow); },
                                                    "LabelLogF0Generator::Read() Dimension of parameters is wrong.");
  // Position 2 shows that the upstream was read before the width was checked.
  EXPECT_EQ(one.GetPosition(), 2u);

  generator.Close();
  EXPECT_TRUE(generator.GetNoteLogF0().empty());
  EXPECT_THROW(generator.Read(1, narrow), SynthesizerException);

  // An extractor made without a field gives no access to the notes, so Open refuses.
  LabelLogF0Generator no_field(one, *timing_, LabelContextExtractor(), 0);
  EXPECT_FALSE(no_field.Open(*label_));
}

}  // namespace
