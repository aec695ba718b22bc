/*
 * Checks the processor that turns PDFs into parameter trajectories, in its two ways of use. Called
 * directly, Mlpg solves a block in memory; these tests give the processor an upstream that has no
 * frames and look at voicing, edge handling and the single-window case. Used as a stream, it must
 * be opened first, and Read then fetches extra frames on both sides of the request, solves the lot
 * and delivers the middle. The recorded upstream reads and a direct solve of the same block
 * confirm which frames took part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_mlpg_processor.h"
#include "engine/parameters/dw_mlpg_window.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_mlpg_fixtures.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using dwtest::NodeRead;
using dwtest::RampNode;

constexpr std::size_t D = 2;
constexpr std::size_t W = 3;
// 12 is both the index of the voicing weight and the number of elements in a PDF without one.
constexpr std::size_t WEIGHT = 2 * D * W;


// Smooth made-up PDFs; `voiced` decides the voicing weight (0.9 voiced, 0.5 otherwise).
double PdfValue(std::size_t t, std::size_t e, bool voiced) {
  if (e < W * D) return std::sin(0.37 * t + e);
  if (e < WEIGHT) return 1.5 + std::cos(0.21 * t + e);
  // A weight has to be greater than the threshold, so 0.5 counts as unvoiced at a threshold of
  // 0.5.
  return voiced ? 0.9 : 0.5;
}

// Voiced frames 0-9 and 15 onwards, with an unvoiced gap of five frames between them.
bool InVoicedRuns(std::size_t t) { return t < 10 || t >= 15; }

// A stream of PDFs without voicing weight.
RampNode PdfNode(std::size_t end) {
  return RampNode(WEIGHT, end, [](std::size_t t, std::size_t e) { return PdfValue(t, e, true); });
}

// Takes a plain function pointer, which lambdas without captures convert to. The block is one
// element wider than WEIGHT, and the inner loop includes that last element.
GeneratedParameters<double> PdfBlock(std::size_t T, bool (*voiced)(std::size_t)) {
  GeneratedParameters<double> pdfs(T, WEIGHT + 1);
  for (std::size_t t = 0; t < T; ++t)
    for (std::size_t e = 0; e <= WEIGHT; ++e) pdfs.FrameParameterVector(t)[e] = PdfValue(t, e, voiced(t));
  return pdfs;
}

// `j` is the window: 0 is static, 1 and 2 are dynamic. Window 1, dimension 0 is element 8. The
// reference points into the block itself, so it shows what Mlpg has written there.
double& DynamicPrecision(GeneratedParameters<double>& pdfs, std::size_t t, std::size_t j, std::size_t d) {
  return pdfs.FrameParameterVector(t)[(W + j) * D + d];
}

TEST(MlpgProcessor, SolvesVoicedRunsApartAndMarksUnvoicedFrames) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode unused = PdfNode(0);
  MlpgProcessor processor(unused, window, D, W, true, 0);
  GeneratedParameters<double> pdfs = PdfBlock(30, InVoicedRuns);
  GeneratedParameters<double> outputs(30, D);
  ASSERT_TRUE(processor.Mlpg(30, pdfs, outputs));

  for (std::size_t t = 0; t < 30; ++t) {
    SCOPED_TRACE(t);
    // First and last frame of each voiced run. A dynamic window centred there reaches one frame
    // outside the run, so its precision must not count.
    const bool edge = t == 0 || t == 9 || t == 15 || t == 29;
    for (std::size_t d = 0; d < D; ++d) {
      if (InVoicedRuns(t)) {
        EXPECT_NE(outputs.FrameParameterVector(t)[d], SYNTHESIZER_NO_DATA);
        // Mlpg changes its input block, setting these precisions to 0. The generated ones are at
        // least 0.5, so a zero was put there by the solve, and comparing with `edge` also proves
        // that inner frames keep theirs.
        EXPECT_EQ(DynamicPrecision(pdfs, t, 1, d) == 0.0, edge);
        EXPECT_EQ(DynamicPrecision(pdfs, t, 2, d) == 0.0, edge);
      } else {
        EXPECT_EQ(outputs.FrameParameterVector(t)[d], SYNTHESIZER_NO_DATA);
      }
    }
  }

  // Another PDF in the second run leaves the first run's trajectory bit for bit.
  GeneratedParameters<double> changed = PdfBlock(30, InVoicedRuns);
  changed.FrameParameterVector(16)[0] += 3.0;
  GeneratedParameters<double> changed_outputs(30, D);
  ASSERT_TRUE(processor.Mlpg(30, changed, changed_outputs));
  // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
  for (std::size_t t = 0; t < 10; ++t)
    EXPECT_EQ(std::memcmp(outputs.FrameParameterVector(t), changed_outputs.FrameParameterVector(t), D * sizeof(double)), 0)
        << t;
  // Guards the comparison above: the change did reach the solver and moved the second run.
  EXPECT_NE(outputs.FrameParameterVector(16)[0], changed_outputs.FrameParameterVector(16)[0]);
}

TEST(MlpgProcessor, ConstantStaticMeansWithZeroDynamicsStayConstant) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode unused = PdfNode(0);
  MlpgProcessor processor(unused, window, D, W, false, 0);
  GeneratedParameters<double> pdfs(25, 2 * D * W);
  // The block leaves the edge frames' dynamic precisions at 1. Mlpg has to zero them without
  // voicing too, otherwise a delta of 0 at frame 0 would pull the ends below 1.
  for (std::size_t t = 0; t < 25; ++t)
    for (std::size_t e = 0; e < 2 * D * W; ++e) pdfs.FrameParameterVector(t)[e] = e < D || e >= D * W ? 1.0 : 0.0;
  GeneratedParameters<double> outputs(25, D);
  ASSERT_TRUE(processor.Mlpg(25, pdfs, outputs));
  for (std::size_t t = 0; t < 25; ++t)
    for (std::size_t d = 0; d < D; ++d) EXPECT_NEAR(outputs.FrameParameterVector(t)[d], 1.0, 1e-12) << t;
}

TEST(MlpgProcessor, VoicingWeightMustExceedTheThreshold) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode unused = PdfNode(0);
  MlpgProcessor processor(unused, window, D, W, true, 0);
  struct Case {
    const char* name;
    double threshold;
    double weight;
    bool voiced;
  };
  // A NaN weight is unvoiced because comparisons with NaN are false. 7.0 is clamped to 1, which a
  // weight of 1.0 does not exceed; -3.0 is clamped to 0, which 0.01 does.
  const Case cases[] = {
      {"above", 0.5, 0.51, true},
      {"equal", 0.5, 0.5, false},
      {"NaN weight", 0.5, std::numeric_limits<double>::quiet_NaN(), false},
      {"threshold clamped to 1", 7.0, 1.0, false},
      {"threshold clamped to 0", -3.0, 0.01, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    processor.SetVuvThreshold(c.threshold);
    GeneratedParameters<double> pdfs = PdfBlock(5, [](std::size_t) { return true; });
    // Only the middle frame gets the weight under test; the others keep 0.9.
    pdfs.FrameParameterVector(2)[WEIGHT] = c.weight;
    GeneratedParameters<double> outputs(5, D);
    ASSERT_TRUE(processor.Mlpg(5, pdfs, outputs));
    EXPECT_EQ(outputs.FrameParameterVector(2)[0] != SYNTHESIZER_NO_DATA, c.voiced);
  }
  // The last case set -3.0, so the getter returns the clamped value and not the one passed in.
  EXPECT_EQ(processor.GetVuvThreshold(), 0.0);
}

TEST(MlpgProcessor, OneWindowCopiesTheStaticMeans) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode unused = PdfNode(0);
  for (bool msd : {false, true}) {
    SCOPED_TRACE(msd ? "MSD" : "not MSD");
    // With a single window there are no dynamic features to reconcile, so the solution is the
    // static mean itself and can be compared exactly.
    MlpgProcessor processor(unused, window, D, 1, msd, 0);
    GeneratedParameters<double> pdfs(3, 2 * D + (msd ? 1 : 0));
    for (std::size_t t = 0; t < 3; ++t) {
      // Two means, two precisions and, with MSD, the weight at index 4. Only frame 1 is unvoiced.
      double* pdf = pdfs.FrameParameterVector(t);
      pdf[0] = t + 0.25;
      pdf[1] = t + 0.5;
      pdf[2] = pdf[3] = 1.0;
      if (msd) pdf[4] = t == 1 ? 0.0 : 1.0;
    }
    GeneratedParameters<double> outputs(3, D);
    ASSERT_TRUE(processor.Mlpg(3, pdfs, outputs));
    for (std::size_t t = 0; t < 3; ++t) {
      const bool unvoiced = msd && t == 1;
      EXPECT_EQ(outputs.FrameParameterVector(t)[0], unvoiced ? SYNTHESIZER_NO_DATA : t + 0.25);
      EXPECT_EQ(outputs.FrameParameterVector(t)[1], unvoiced ? SYNTHESIZER_NO_DATA : t + 0.5);
    }
    // Six elements fit neither layout, which have four or five. Mlpg reports this with false,
    // while Read throws on a wrong output dimension.
    GeneratedParameters<double> wrong(3, 2 * D + 2);
    EXPECT_FALSE(processor.Mlpg(3, wrong, outputs));
  }
}

TEST(MlpgProcessor, ReadsSideFramesAroundEachRequest) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode pdfs = PdfNode(100);
  MlpgProcessor processor(pdfs, window, D, W, false, 3);
  FakeLabel label = FakeLabel::FromPhonemes({"a"}, {100});
  ASSERT_TRUE(processor.Open(label));
  GeneratedParameters<double> frames(10, D);

  EXPECT_EQ(processor.Read(10, frames), 10u);
  // At frame 0 there is nothing to the left, so the read covers 10 frames plus 3 on the right.
  EXPECT_EQ(pdfs.Reads().back(), (NodeRead{0, 13}));
  ASSERT_EQ(processor.Seek(10, std::ios_base::beg), 10u);
  EXPECT_EQ(processor.Read(10, frames), 10u);
  // For frames 10-19 the read starts at 10 - 3 = 7 and takes 3 + 10 + 3 = 16 frames.
  EXPECT_EQ(pdfs.Reads().back(), (NodeRead{7, 16}));
  // The position counts delivered frames; the upstream has been read up to frame 23.
  EXPECT_EQ(processor.GetPosition(), 20u);

  // Frames 10-19 are those of one solve over frames 7-22 with its edges cut.
  GeneratedParameters<double> block(16, WEIGHT);
  for (std::size_t t = 0; t < 16; ++t)
    for (std::size_t e = 0; e < WEIGHT; ++e) block.FrameParameterVector(t)[e] = PdfValue(t + 7, e, true);
  GeneratedParameters<double> expected(16, D);
  ASSERT_TRUE(processor.Mlpg(16, block, expected));
  // Row 0 of the direct solve is frame 7, so frame 10 is row 3. The same 16 PDFs go in, hence
  // exact equality.
  for (std::size_t t = 0; t < 10; ++t)
    for (std::size_t d = 0; d < D; ++d)
      EXPECT_EQ(frames.FrameParameterVector(t)[d], expected.FrameParameterVector(t + 3)[d]) << t;
}

TEST(MlpgProcessor, ShortUpstreamShrinksTheRightMarginFirst) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  struct Case {
    const char* name;
    std::size_t end;
    std::size_t position;
    std::size_t delivered;
  };
  // The request is frames 10-19 with PDFs 7-22. An end at 22 or 20 costs only right margin. With
  // an end at 16, nine PDFs arrive and 9 - 3 = 6 frames remain. With an end at 10 the three PDFs
  // are all left margin, so nothing is delivered.
  const Case cases[] = {
      {"right margin cut", 22, 10, 10},
      {"right margin gone", 20, 10, 10},
      {"request cut", 16, 10, 6},
      {"only the left margin", 10, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RampNode pdfs = PdfNode(c.end);
    MlpgProcessor processor(pdfs, window, D, W, false, 3);
    FakeLabel label = FakeLabel::FromPhonemes({"a"}, {100});
    ASSERT_TRUE(processor.Open(label));
    processor.Seek(static_cast<int>(c.position), std::ios_base::beg);
    GeneratedParameters<double> frames(10, D);
    EXPECT_EQ(processor.Read(10, frames), c.delivered);
    // A short read advances the position only by what was delivered, so a caller can go on from
    // there.
    EXPECT_EQ(processor.GetPosition(), c.position + c.delivered);
  }
}

TEST(MlpgProcessor, RefusesUseWhileClosedAndBrokenUpstreams) {
  const MlpgWindow window = dwtest::LoadMlpgWindows();
  RampNode pdfs = PdfNode(100);
  MlpgProcessor processor(pdfs, window, D, W, false, 3);
  GeneratedParameters<double> frames(4, D);
  ExpectThrowWithText<SynthesizerException>([&] { processor.Read(4, frames); }, "MlpgProcessor::Read() Not opened.");
  ExpectThrowWithText<SynthesizerException>([&] { processor.Seek(0, std::ios_base::beg); },
                                            "MlpgProcessor::Seek() Not opened.");
  ExpectThrowWithText<SynthesizerException>([&] { processor.GetPosition(); }, "MlpgProcessor::GetPosition() Not opened.");

  FakeLabel label = FakeLabel::FromPhonemes({"a"}, {100});
  ASSERT_TRUE(processor.Open(label));
  // Asking for no frames is valid on an open processor and gives 0.
  EXPECT_EQ(processor.Read(0, frames), 0u);
  GeneratedParameters<double> wide(4, D + 1);
  ExpectThrowWithText<SynthesizerException>([&] { processor.Read(4, wide); },
                                            "MlpgProcessor::Read() Dimension of parameter is wrong.");
  // Read places the upstream itself before fetching, so a wrong answer to that seek stops it just
  // as it stops Seek.
  pdfs.AnswerSeeksWrongly();
  ExpectThrowWithText<SynthesizerException>([&] { processor.Read(4, frames); },
                                            "MlpgProcessor::Read() Failed to seek upper layer.");
  ExpectThrowWithText<SynthesizerException>([&] { processor.Seek(2, std::ios_base::beg); },
                                            "MlpgProcessor::Seek() Failed to seek.");
  processor.Close();
  EXPECT_EQ(pdfs.Closes(), 1u);
  // Zero windows are refused on construction, before a layout is computed from them.
  EXPECT_THROW(MlpgProcessor(pdfs, window, D, 0, false, 3), std::invalid_argument);
}

}  // namespace
}  // namespace dwsinger2
