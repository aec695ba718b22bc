/*
 * Checks two nodes that cut a PDF stream into pieces, solve each piece and hand out the trajectory
 * frame by frame. One cuts where a label pattern matches, the other into blocks of fixed length.
 * Expected values come from running the processor directly on the same synthetic PDFs, with the
 * side frames added by hand. The upstream node records its reads, which shows what was solved anew
 * and what came from a cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/parameters/dw_fixed_length_mlpg_manager.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_mlpg_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_mlpg_fixtures.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;
using dwtest::FakeTimingGetter;
using dwtest::NodeRead;
using dwtest::RampNode;

constexpr std::size_t D = 2;
constexpr std::size_t W = 3;
constexpr std::size_t FRAMES = 60;

// Elements 0-5 are means, 6-11 precisions and 12 the voicing weight. The precisions stay between
// 0.5 and 2.5, so they are never zero or negative.
double PdfValue(std::size_t t, std::size_t e) {
  if (e < W * D) return std::sin(0.37 * t + e);
  if (e < 2 * W * D) return 1.5 + std::cos(0.21 * t + e);
  return 0.9;  // voicing weight
}

// Six phonemes of 10 frames; a pause pattern cuts them into packages of frames 0-19 and 20-59.
struct Utterance {
  MlpgWindow window = dwtest::LoadMlpgWindows();
  // Two durations of 5 add up to the 10 frames per phoneme that the label's end frames 10 to 60
  // describe.
  FakeTimingGetter timing{std::vector<std::vector<std::size_t>>(6, {5, 5})};
  FakeLabel label = FakeLabel::FromPhonemes({"sil", "a", "pau", "o", "i", "sil"}, {10, 20, 30, 40, 50, 60});
  RampNode pdfs;

  explicit Utterance(bool msd = false) : pdfs(2 * W * D + (msd ? 1 : 0), FRAMES, &PdfValue) {}

  // What the processor makes of frames [first, end) when it reads PDFs [first - left, end + right).
  std::vector<double> Solved(std::size_t first, std::size_t end, std::size_t left, std::size_t right) const {
    // Solved(20, 60, 3, 0) builds 43 rows, the first being frame 17. `left` must not exceed
    // `first`, as the subtraction is unsigned.
    const std::size_t T = end - first + left + right;
    GeneratedParameters<double> block(T, 2 * W * D);
    for (std::size_t t = 0; t < T; ++t)
      for (std::size_t e = 0; e < 2 * W * D; ++e) block.FrameParameterVector(t)[e] = PdfValue(first - left + t, e);
    GeneratedParameters<double> outputs(T, D);
    // The constructor wants an upstream, but Mlpg works on the block it is given, so a node
    // without frames will do.
    RampNode unused(1, 0);
    MlpgProcessor processor(unused, window, D, W, false, 0);
    EXPECT_TRUE(processor.Mlpg(T, block, outputs));
    std::vector<double> values;
    // The side frames influence the solution and are then cut off, leaving D values for each frame
    // of [first, end).
    for (std::size_t t = left; t < left + end - first; ++t)
      values.insert(values.end(), outputs.FrameParameterVector(t), outputs.FrameParameterVector(t) + D);
    return values;
  }
};

// Reads [first, end) one frame at a time, as the vocoder does.
std::vector<double> ReadFrames(IRandomAccessParameter<double>& node, std::size_t first, std::size_t end) {
  node.Seek(static_cast<int>(first), std::ios_base::beg);
  std::vector<double> values;
  GeneratedParameters<double> frame(1, D);
  for (std::size_t f = first; f < end; ++f) {
    // A fatal assertion is not possible in a function that returns a value, so a failed read is
    // reported and the loop goes on.
    EXPECT_EQ(node.Read(1, frame), 1u) << f;
    values.insert(values.end(), frame.FrameParameterVector(0), frame.FrameParameterVector(0) + D);
  }
  return values;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  // This has to be fatal, because the loop indexes `expected` by the size of `actual`.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

TEST(MlpgManager, SolvesEachPackageInOneRequestWithItsSideFrames) {
  struct Case {
    const char* name;
    std::size_t S;
    std::vector<NodeRead> pdf_reads;
  };
  // A read is noted as start and requested count. With 3 side frames the first package takes 20 +
  // 3 frames. The second needs frames from 17 on, has 17-22 cached and asks for 23 up to 63, that
  // is 40, of which 37 exist.
  const Case cases[] = {
      // The second package's left side frames come from the look-back cache.
      {"side frames", 3, {{0, 23}, {23, 40}}},
      {"no side frames: straight to the PDFs", 0, {{0, 20}, {20, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Utterance utterance;
    MlpgManager manager(utterance.pdfs, utterance.timing, utterance.label.GetAnalyzer(), utterance.window, D, W, false,
                        c.S);
    // The pattern matches the pause as centre phoneme, so the cut falls at its first frame, 20.
    ASSERT_TRUE(manager.GetPackageGenerator().SetPatternsToDivide("*-pau+*"));
    ASSERT_TRUE(manager.Open(utterance.label));
    const std::vector<double> first = ReadFrames(manager, 0, 20);
    const std::vector<double> second = ReadFrames(manager, 20, 60);
    // Sixty single-frame reads cause just two upstream reads; the others are served from the
    // solved package.
    EXPECT_EQ(utterance.pdfs.Reads(), c.pdf_reads);
    ExpectNear(first, utterance.Solved(0, 20, 0, c.S), 1e-12);
    ExpectNear(second, utterance.Solved(20, 60, c.S, 0), 1e-12);
    GeneratedParameters<double> past_end(1, D);
    EXPECT_EQ(manager.Read(1, past_end), 0u);
  }
}

TEST(MlpgManager, ReleasedFramesAreGeneratedAgainAlike) {
  Utterance utterance;
  MlpgManager manager(utterance.pdfs, utterance.timing, utterance.label.GetAnalyzer(), utterance.window, D, W, false, 3);
  ASSERT_TRUE(manager.GetPackageGenerator().SetPatternsToDivide("*-pau+*"));
  ASSERT_TRUE(manager.Open(utterance.label));
  const std::vector<double> before = ReadFrames(manager, 25, 35);
  const std::size_t reads = utterance.pdfs.Reads().size();
  manager.ReleaseCache();
  const std::vector<double> after = ReadFrames(manager, 25, 35);
  EXPECT_GT(utterance.pdfs.Reads().size(), reads);
  // Equality is exact: reading starts in mid-package at frame 25, yet the same package is solved
  // again with the same side frames.
  EXPECT_EQ(after, before);
  manager.Close();
  EXPECT_EQ(utterance.pdfs.Closes(), 1u);
}

TEST(MlpgManager, ForwardsTheClampedThresholdToTheProcessor) {
  Utterance utterance(true);
  MlpgManager manager(utterance.pdfs, utterance.timing, utterance.label.GetAnalyzer(), utterance.window, D, W, true, 3);
  ASSERT_TRUE(manager.Open(utterance.label));
  EXPECT_EQ(manager.GetVuvThreshold(), 0.5);
  // The weight 0.9 is above the default threshold of 0.5, so the frame is voiced.
  EXPECT_NE(ReadFrames(manager, 0, 1)[0], SYNTHESIZER_NO_DATA);

  manager.SetVuvThreshold(7.0);
  EXPECT_EQ(manager.GetVuvThreshold(), 1.0);
  manager.SetVuvThreshold(-1.0);
  EXPECT_EQ(manager.GetVuvThreshold(), 0.0);
  // Every weight is 0.9: above 0.95 nothing is voiced.
  manager.SetVuvThreshold(0.95);
  // Frame 0 was solved under the earlier threshold; dropping it makes the next read solve it under
  // 0.95.
  manager.ReleaseCache();
  EXPECT_EQ(ReadFrames(manager, 0, 1)[0], SYNTHESIZER_NO_DATA);
  manager.Clear();
  EXPECT_EQ(manager.GetVuvThreshold(), 0.5);
}

TEST(FixedLengthMlpgManager, KeepsConstantStaticMeansAcrossBlockEdges) {
  Utterance utterance;
  // Static means and all precisions are 1, dynamic means 0. The exact solution is 1 everywhere, so
  // a bad join between blocks would show as a deviation.
  RampNode constant(2 * W * D, FRAMES, [](std::size_t, std::size_t e) { return e < D || e >= W * D ? 1.0 : 0.0; });
  FixedLengthMlpgManager manager(constant, utterance.timing, utterance.window, D, W, false, 3, 10, 4);
  ASSERT_TRUE(manager.Open(utterance.label));
  const std::vector<double> frames = ReadFrames(manager, 0, FRAMES);
  ExpectNear(frames, std::vector<double>(FRAMES * D, 1.0), 1e-12);

  // Varying PDFs: a read in one piece across block edges gives what frame-by-frame reads gave.
  FixedLengthMlpgManager varying(utterance.pdfs, utterance.timing, utterance.window, D, W, false, 3, 10, 4);
  ASSERT_TRUE(varying.Open(utterance.label));
  const std::vector<double> by_frame = ReadFrames(varying, 0, FRAMES);
  varying.ReleaseCache();
  // Starts off a block edge, after the cache is dropped, so the piece is not just the earlier
  // frames handed out again.
  varying.Seek(5, std::ios_base::beg);
  GeneratedParameters<double> piece(30, D);
  ASSERT_EQ(varying.Read(30, piece), 30u);
  // `by_frame` is flat and starts at frame 0, hence the shift by 5 frames of D values.
  for (std::size_t i = 0; i < 30; ++i)
    for (std::size_t d = 0; d < D; ++d) EXPECT_NEAR(piece.FrameParameterVector(i)[d], by_frame[(5 + i) * D + d], 1e-12);
}

}  // namespace
}  // namespace dwsinger2
