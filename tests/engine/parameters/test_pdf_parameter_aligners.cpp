/*
 * Covers two nodes that stretch a sequence of PDFs, one per state, over the frames their timing
 * gives to those states. The plain aligner repeats a PDF for as long as its state lasts. The
 * smoother does the same, but replaces the steps between two long states by a straight ramp where
 * the short states between them qualify. The upstream values encode the PDF's index, so a frame's
 * value tells which PDF it came from or how far along a ramp it lies. The upstream's log shows
 * which PDFs were fetched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_pdf_parameter_aligner.h"
#include "engine/parameters/dw_pdf_parameter_aligner_with_long_phoneme_smoother.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using dwtest::FakeTimingGetter;
using dwtest::NodeRead;
using dwtest::RampNode;
using Smoother = PdfParameterAlignerWithLongPhonemeSmoother;

// Frame i of a read holds PDF k when its first value is k * 1000 (a RampNode's values).
std::vector<std::size_t> PdfIndexes(const GeneratedParameters<double>& frames, std::size_t count) {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < count; ++i) indexes.push_back(static_cast<std::size_t>(frames.FrameParameterVector(i)[0] / 1000));
  return indexes;
}

// Expands {value, count} pairs: {{0, 2}, {1, 5}} becomes 0 0 1 1 1 1 1.
std::vector<std::size_t> Repeat(std::vector<std::pair<std::size_t, std::size_t>> runs) {
  std::vector<std::size_t> out;
  for (auto [value, count] : runs) out.insert(out.end(), count, value);
  return out;
}

// The timing and the PDFs are declared before the aligner because it is built on both.
struct PlainAligner {
  FakeTimingGetter timing;
  RampNode pdfs;
  PdfParameterAligner<double> aligner;
  FakeLabel label = FakeLabel::FromPhonemes({"a", "i"}, {10, 22});

  explicit PlainAligner(std::vector<std::vector<std::size_t>> states, std::size_t pdf_count = 100)
      : timing(std::move(states)), pdfs(2, pdf_count), aligner(pdfs, timing, 3) {
    EXPECT_TRUE(aligner.Open(label));
    // Keeps whatever Open did out of the log, so it holds only the reads of the test.
    pdfs.ClearLog();
  }
};

TEST(PdfParameterAligner, GivesEachFrameThePdfOfItsState) {
  struct Case {
    const char* name;
    std::size_t start;
    std::size_t count;
    NodeRead fetched;
    std::vector<std::size_t> expected;
  };
  // The states end at frames 2, 7, 10, 14, 18 and 22. "Across phonemes" reads frames 5 to 15: two
  // frames left of PDF 1, three of PDF 2, four of PDF 3 and the first two of PDF 4, fetched as one
  // run of four from PDF 1.
  const Case cases[] = {
      {"whole phoneme", 0, 10, {0, 3}, Repeat({{0, 2}, {1, 5}, {2, 3}})},
      {"inside one state", 3, 3, {1, 1}, Repeat({{1, 3}})},
      {"ending on a state boundary", 0, 7, {0, 2}, Repeat({{0, 2}, {1, 5}})},
      {"across phonemes", 5, 11, {1, 4}, Repeat({{1, 2}, {2, 3}, {3, 4}, {4, 2}})},
      {"past the last phoneme", 20, 10, {5, 1}, Repeat({{5, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new aligner for each case, so the log holds a single read.
    PlainAligner plain({{2, 5, 3}, {4, 4, 4}});
    EXPECT_EQ(plain.aligner.Seek(static_cast<int>(c.start), std::ios_base::beg), c.start);
    GeneratedParameters<double> frames(c.count, 2);
    const std::size_t got = plain.aligner.Read(c.count, frames);
    EXPECT_EQ(plain.pdfs.Reads(), std::vector<NodeRead>{c.fetched});
    EXPECT_EQ(PdfIndexes(frames, got), c.expected);
    EXPECT_EQ(plain.aligner.GetPosition(), c.start + got);
  }
}

TEST(PdfParameterAligner, StopsWhereTheUpstreamOrTheTimingEnds) {
  PlainAligner short_pdfs({{2, 5, 3}}, 2);
  GeneratedParameters<double> frames(10, 2);
  // Two PDFs cover only the first two states, 2 + 5 = 7 frames.
  EXPECT_EQ(short_pdfs.aligner.Read(10, frames), 7u);
  EXPECT_EQ(short_pdfs.aligner.Read(10, frames), 0u);

  PlainAligner plain({{2, 5, 3}});
  // Seeking to the end of the timing is allowed; the read there delivers nothing.
  plain.aligner.Seek(10, std::ios_base::beg);
  EXPECT_EQ(plain.aligner.Read(4, frames), 0u);
  EXPECT_EQ(plain.aligner.Read(0, frames), 0u);

  plain.aligner.Close();
  EXPECT_EQ(plain.pdfs.Closes(), 1u);
  ExpectThrowWithText<SynthesizerException>([&] { plain.aligner.Read(1, frames); },
                                            "Failed to read. PDF Parameter aligner is not opened.");
  ExpectThrowWithText<SynthesizerException>([&] { plain.aligner.Seek(0, std::ios_base::beg); },
                                            "Failed to seek. PDF Parameter aligner is not opened.");
  ExpectThrowWithText<SynthesizerException>([&] { plain.aligner.GetPosition(); },
                                            "Failed to get position. PDF Parameter aligner is not opened.");
}

// PDF k holds {100 k, 7 - 10 k, weight k}; the smoothed elements are 0 and 1.
struct SmootherFixture {
  std::vector<double> weights;
  FakeTimingGetter timing;
  RampNode pdfs;
  FakeLabel label;
  Smoother smoother;

  SmootherFixture(std::vector<std::size_t> states, bool msd, std::vector<double> state_weights = {})
      : weights(std::move(state_weights)),
        timing({states}),
        pdfs(3, states.size(),
             [this](std::size_t k, std::size_t e) {
               return e == 0 ? 100.0 * k : e == 1 ? 7.0 - 10.0 * k : weights.empty() ? 1.0 : weights.at(k);
             }),
        label(FakeLabel::FromPhonemes({"a"}, {static_cast<double>(timing.GetNumFrames())})),
        smoother(pdfs, timing, states.size(), label.GetAnalyzer(), {0, 2, msd ? 2 : -1}) {
    if (!msd) {
      // A stream without weights is smoothed only in phonemes that match a pattern, so one
      // matching "a" is set here.
      EXPECT_TRUE(smoother.SetPatternsForNotMsdStream("*-a+*"));
    }
    EXPECT_TRUE(smoother.Open(label));
  }

  GeneratedParameters<double> Read(std::size_t start, std::size_t count) {
    smoother.Seek(static_cast<int>(start), std::ios_base::beg);
    GeneratedParameters<double> frames(count, 3);
    EXPECT_EQ(smoother.Read(count, frames), count);
    return frames;
  }
};

// The value of element e at frame f for states 40/4/4/40: flat, a ramp from frame 20 to 68, flat.
double Ramped(std::size_t f, std::size_t e) {
  const double v0 = e == 0 ? 0.0 : 7.0;
  const double v3 = e == 0 ? 300.0 : -23.0;
  if (f <= 20) return v0;
  if (f >= 68) return v3;
  return v0 + (v3 - v0) * (f - 20.0) / 48.0;
}

// Without smoothing each frame keeps its state's vector.
double Stepped(const std::vector<std::size_t>& states, std::size_t f, std::size_t e) {
  std::size_t k = 0;
  // Moves end to the close of state k until f lies before it. For states 40/4/4/40 and frame 43,
  // end goes from 40 to 44 and k becomes 1. A frame at or past the sum of the states would index
  // beyond the list.
  for (std::size_t end = states[0]; f >= end; end += states[++k]) {}
  return e == 0 ? 100.0 * k : 7.0 - 10.0 * k;
}

TEST(PdfParameterAlignerWithLongPhonemeSmoother, RampsBetweenTheCentresOfLongStates) {
  SmootherFixture fixture({40, 4, 4, 40}, false);
  const GeneratedParameters<double> whole = fixture.Read(0, 88);
  for (std::size_t f = 0; f < 88; ++f)
    for (std::size_t e = 0; e < 2; ++e) EXPECT_NEAR(whole.FrameParameterVector(f)[e], Ramped(f, e), 1e-9) << f;
  // The log was not cleared after Open, so this also shows that Open fetched no PDFs.
  EXPECT_EQ(fixture.pdfs.Reads(), (std::vector<NodeRead>{{0, 4}}));

  struct Part {
    std::size_t start, count;
  };
  // Reads ending before the second long state begins included: they must not keep the steps.
  for (const Part part : {Part{30, 20}, Part{21, 1}, Part{60, 28}, Part{67, 2}, Part{10, 15}, Part{47, 1}}) {
    SCOPED_TRACE(part.start);
    const GeneratedParameters<double> frames = fixture.Read(part.start, part.count);
    for (std::size_t i = 0; i < part.count; ++i)
      for (std::size_t e = 0; e < 2; ++e)
        EXPECT_NEAR(frames.FrameParameterVector(i)[e], whole.FrameParameterVector(part.start + i)[e], 1e-9) << i;
  }
  // Reading one frame at a time checks that a ramp does not depend on where a read starts or ends.
  for (std::size_t f = 0; f < 88; ++f) {
    const GeneratedParameters<double> frame = fixture.Read(f, 1);
    ASSERT_NEAR(frame.FrameParameterVector(0)[0], whole.FrameParameterVector(f)[0], 1e-9) << "frame by frame at " << f;
  }
}

TEST(PdfParameterAlignerWithLongPhonemeSmoother, LeavesStepsWhereNoRunQualifies) {
  struct Case {
    const char* name;
    std::vector<std::size_t> states;
    bool msd;
    std::vector<double> weights;
    std::string patterns;
    double threshold;
  };
  // In each case one condition fails. The weight must be strictly above the threshold, and a
  // single state that misses it, here the last with 0.5, is enough to keep the steps. With a
  // threshold of 3.0 even weights of 1.0 do not pass.
  const Case cases[] = {
      {"three short states", {40, 4, 4, 4, 40}, false, {}, "*-a+*", 0.5},
      {"weight equal to the threshold", {40, 4, 4, 40}, true, {0.9, 0.9, 0.9, 0.5}, "", 0.5},
      {"weight clamped threshold", {40, 4, 4, 40}, true, {1.0, 1.0, 1.0, 1.0}, "", 3.0},
      {"unmatched phoneme", {40, 4, 4, 40}, false, {}, "*-i+*", 0.5},
      {"no patterns", {40, 4, 4, 40}, false, {}, "", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmootherFixture fixture(c.states, c.msd, c.weights);
    // Replaces the pattern the fixture set, so an empty list leaves nothing to match.
    ASSERT_TRUE(fixture.smoother.SetPatternsForNotMsdStream(c.patterns));
    fixture.smoother.SetVuvThreshold(c.threshold);
    const std::size_t frames = fixture.timing.GetNumFrames();
    const GeneratedParameters<double> out = fixture.Read(0, frames);
    // Compared exactly, since unsmoothed vectors must come through unchanged; ramps are compared
    // with a tolerance.
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t e = 0; e < 2; ++e) EXPECT_EQ(out.FrameParameterVector(f)[e], Stepped(c.states, f, e)) << f;
  }

  // A voiced control: the same MSD stream with every weight above the threshold ramps.
  SmootherFixture voiced({40, 4, 4, 40}, true, {0.9, 0.9, 0.9, 0.51});
  EXPECT_NEAR(voiced.Read(44, 1).FrameParameterVector(0)[0], Ramped(44, 0), 1e-9);
}

TEST(PdfParameterAlignerWithLongPhonemeSmoother, PatternsAndUpstreamFailures) {
  SmootherFixture fixture({40, 4, 4, 40}, false);
  // Blanks around a pattern and empty pieces between commas are accepted.
  EXPECT_TRUE(fixture.smoother.SetPatternsForNotMsdStream(" *-a+* , ,*-i+*"));
  EXPECT_FALSE(fixture.smoother.SetPatternsForNotMsdStream("*-a+*,no format"));
  // The piece before the refused one stays.
  EXPECT_NEAR(fixture.Read(44, 1).FrameParameterVector(0)[0], Ramped(44, 0), 1e-9);

  GeneratedParameters<double> frames(4, 3);
  // The upstream now hands over at most 3 vectors per read. The smoother treats too few PDFs as an
  // error, whereas the plain aligner returns fewer frames when its PDFs run out.
  fixture.pdfs.MaxPerRead(3);
  ExpectThrowWithText<SynthesizerException>(
      [&] { fixture.smoother.Read(4, frames); },
      "PdfParameterAlgnerWithLongPhonemeSmoother::Read() Failed to read fro upper layer.");
  // The limit of 3 still applies, so the seek message shows that the seek is checked before
  // anything is read.
  fixture.pdfs.AnswerSeeksWrongly();
  ExpectThrowWithText<SynthesizerException>(
      [&] { fixture.smoother.Read(4, frames); },
      "PdfParameterAlgnerWithLongPhonemeSmoother::Read() Failed to seek upper layer.");

  fixture.smoother.Close();
  ExpectThrowWithText<SynthesizerException>(
      [&] { fixture.smoother.Read(1, frames); },
      "Failed to read. PDF Parameter aligner with long phoneme smoother is not opened.");
  ExpectThrowWithText<SynthesizerException>(
      [&] { fixture.smoother.Seek(0, std::ios_base::beg); },
      "Failed to seek. PDF Parameter aligner with long phoneme smoother is not opened.");
  ExpectThrowWithText<SynthesizerException>(
      [&] { fixture.smoother.GetPosition(); },
      "Failed to get position. PDF Parameter aligner with long phoneme smoother is not opened.");
}

}  // namespace
}  // namespace dwsinger2
