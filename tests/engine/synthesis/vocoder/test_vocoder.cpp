/*
 * Drives the Vocoder with scripted excitation, coefficient and alpha stages and checks what
 * reaches the filter, what comes out and where the stages end up. Rig owns the stages and builds
 * the Vocoder on them. Their values are plain functions of frame and index, so a test works out
 * expected results by calling the same functions. RecordingFilter replaces real filtering with one
 * multiplication and a call log, which makes exact comparison possible; the test that splits
 * frames into parts uses MlsaFilter instead, because it needs a filter with memory. A Vocoder must
 * be opened on the rig's label before it is read, sought or asked for its position.
 */
#include "engine/synthesis/vocoder/dw_vocoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::NodeRead;
using dwtest::RampNode;

// Must match the count the Vocoder is built with, since RecordingFilter copies this many values
// from a bare pointer.
constexpr std::size_t COUNT = 3;

// Scales every sample by the frame's first coefficient, and logs how the Vocoder drives it.
class RecordingFilter : public IVocoderFilter {
 public:
  // What one StartOfFrame call saw. The coefficients are copied so that they can still be compared
  // after the Vocoder has moved to another frame.
  struct Frame {
    std::vector<double> coefficients;
    std::size_t frame_length;
    std::size_t offset;
    double alpha;
  };

  void SetAlpha(double alpha) override { alpha_ = alpha; }
  // Logs the alpha set last, so setting alpha after starting the frame would show up as the
  // previous frame's value.
  void StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) override {
    frames.push_back({std::vector<double>(coefficients, coefficients + COUNT), frame_length, offset, alpha_});
    gain_ = coefficients[0];
  }
  void Apply(std::size_t count, double* samples) override {
    applied.push_back(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] *= gain_;
  }
  void EndOfFrame() override { ++ends; }
  void Reset() override { ++resets; }

  std::vector<Frame> frames;
  std::vector<std::size_t> applied;
  int ends = 0;
  int resets = 0;

 private:
  double alpha_ = 0.0;
  // Stays neutral until a frame starts, so samples applied before that would pass unchanged.
  double gain_ = 1.0;
};

// Frame 2 gives 0.15, 0.075 and 0.05. Adding one to the frame keeps the gain of frame 0 above
// zero, so its output still depends on the excitation.
double Coefficient(std::size_t frame, std::size_t dimension) {
  return 0.05 * static_cast<double>(frame + 1) / static_cast<double>(dimension + 1);
}
// Repeats every four frames: frame 3 gives 0.3 and frame 4 gives 0 again.
double Alpha(std::size_t frame, std::size_t) { return 0.1 * static_cast<double>(frame % 4); }
// Frames start 1000 steps apart in the sine, so samples of different frames do not share a phase
// while frames stay shorter than that. Samples 0, 50, 100 and so on carry an extra pulse.
double Excitation(std::size_t frame, std::size_t sample) {
  return std::sin(0.37 * static_cast<double>(frame * 1000 + sample)) + (sample % 50 == 0 ? 3.0 : 0.0);
}

// A Vocoder over three scripted stages, opened on a small label.
struct Rig {
  // The end arguments are the frame counts after which a stage runs dry; with the default of 100,
  // frame 99 is the last one readable.
  explicit Rig(std::size_t frame_length, std::size_t coefficient_end = 100, std::size_t alpha_end = 100,
               std::size_t excitation_end = 100)
      : excitation(frame_length, excitation_end, &Excitation),
        coefficients(COUNT, coefficient_end, &Coefficient),
        alpha(1, alpha_end, &Alpha) {}

  // The Vocoder works on the rig's own stages and the given filter, which is why tests can inspect
  // them afterwards. Declare both before the Vocoder so that they outlive it.
  Vocoder Make(IVocoderFilter& filter) { return Vocoder(filter, excitation, coefficients, alpha, COUNT); }

  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  RampNode excitation;
  RampNode coefficients;
  RampNode alpha;
};

TEST(Vocoder, FiltersEachFrameWithItsCoefficientsAndAlpha) {
  Rig rig(4);
  RecordingFilter filter;
  Vocoder vocoder = rig.Make(filter);
  ASSERT_TRUE(vocoder.Open(rig.label));
  // Starting away from frame 0 exposes any mix-up between a frame's absolute number and its index
  // within the block.
  ASSERT_EQ(vocoder.Seek(2, std::ios_base::beg), 2u);
  std::vector<double> out(3 * 4);
  // The block views the vector with four samples per frame, so frame i of the read lands at out[4
  // * i].
  VectorParameterWrapper<double> block(out.data(), 4);
  ASSERT_EQ(vocoder.Read(3, block), 3u);
  EXPECT_EQ(vocoder.GetPosition(), 5u);
  ASSERT_EQ(filter.frames.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::size_t frame = 2 + i;
    EXPECT_EQ(filter.frames[i].coefficients,
              (std::vector<double>{Coefficient(frame, 0), Coefficient(frame, 1), Coefficient(frame, 2)}));
    EXPECT_EQ(filter.frames[i].frame_length, 4u);
    EXPECT_EQ(filter.frames[i].offset, 0u);
    EXPECT_EQ(filter.frames[i].alpha, Alpha(frame, 0));
    // Exact equality is fair here because the filter performs this very multiplication on the same
    // doubles.
    for (std::size_t s = 0; s < 4; ++s) EXPECT_EQ(out[i * 4 + s], Excitation(frame, s) * Coefficient(frame, 0));
  }
  EXPECT_EQ(filter.applied, (std::vector<std::size_t>{4, 4, 4}));
  // A whole-frame read also closes its last frame, without waiting for another one to start.
  EXPECT_EQ(filter.ends, 3);
}

TEST(Vocoder, KeepsItsStagesTogetherWhenOneEndsEarly) {
  struct Case {
    const char* name;
    std::size_t coefficient_end;
    std::size_t alpha_end;
    std::size_t excitation_end;
    std::size_t expected;
  };
  // Eight frames are requested in each case, and the shortest stage decides how many come back.
  const Case cases[] = {
      {"coefficients end", 5, 100, 100, 5},
      {"alpha ends", 100, 4, 100, 4},
      {"excitation ends", 100, 100, 3, 3},
      {"nothing left", 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(4, c.coefficient_end, c.alpha_end, c.excitation_end);
    RecordingFilter filter;
    Vocoder vocoder = rig.Make(filter);
    ASSERT_TRUE(vocoder.Open(rig.label));
    std::vector<double> out(8 * 4);
    VectorParameterWrapper<double> block(out.data(), 4);
    EXPECT_EQ(vocoder.Read(8, block), c.expected);
    EXPECT_EQ(vocoder.GetPosition(), c.expected);
    // A frame that lacks one of its inputs must not reach the filter at all.
    EXPECT_EQ(filter.frames.size(), c.expected);
    if (c.expected == 0) continue;
    // Stages that had more to give must still stand at the common frame. When alpha ends at 4, the
    // coefficients have 100 frames available but must be at 4 too, or the next read would pair
    // different frames.
    EXPECT_EQ(rig.coefficients.GetPosition(), c.expected);
    EXPECT_EQ(rig.alpha.GetPosition(), c.expected);
    EXPECT_EQ(rig.excitation.GetPosition(), c.expected);
  }
}

TEST(Vocoder, GivenExcitationInPartsEqualsOneWholeRead) {
  constexpr std::size_t LENGTH = 240;
  Rig whole_rig(LENGTH);
  // This filter carries its delay line and coefficient glide from sample to sample, so losing
  // state between two parts of a frame would change the output.
  MlsaFilter whole_filter(COUNT);
  Vocoder whole = whole_rig.Make(whole_filter);
  ASSERT_TRUE(whole.Open(whole_rig.label));
  std::vector<double> expected(2 * LENGTH);
  VectorParameterWrapper<double> block(expected.data(), LENGTH);
  ASSERT_EQ(whole.Read(2, block), 2u);

  Rig rig(LENGTH);
  MlsaFilter filter(COUNT);
  Vocoder vocoder = rig.Make(filter);
  ASSERT_TRUE(vocoder.Open(rig.label));
  std::vector<double> samples(2 * LENGTH);
  // Sample 300 is sample 60 of frame 1. These are the values the excitation stage produced for the
  // whole read.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = Excitation(i / LENGTH, i % LENGTH);
  for (std::size_t frame = 0; frame < 2; ++frame) {
    double* part = samples.data() + frame * LENGTH;
    EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(frame, 0, 100, LENGTH, part), 100u);
    // The pointer addresses the first sample of the part, not of the frame, hence the added 100.
    EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(frame, 100, 140, LENGTH, part + 100), 140u);
  }
  EXPECT_EQ(samples, expected);
  // Coefficients and alpha are read once per frame; the stage's own excitation is only sought past.
  EXPECT_EQ(rig.coefficients.Reads(), (std::vector<NodeRead>{{0, 1}, {1, 1}}));
  EXPECT_EQ(rig.alpha.Reads(), (std::vector<NodeRead>{{0, 1}, {1, 1}}));
  EXPECT_TRUE(rig.excitation.Reads().empty());
  EXPECT_EQ(rig.excitation.GetPosition(), 2u);
}

TEST(Vocoder, PartialReadsRestartAtTheOffsetOfANewFrame) {
  Rig rig(240);
  RecordingFilter filter;
  Vocoder vocoder = rig.Make(filter);
  ASSERT_TRUE(vocoder.Open(rig.label));
  std::vector<double> samples(240, 1.0);
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(3, 0, 100, 240, samples.data()), 100u);
  // Continues frame 3, so the filter sees no new start: three calls log two frames.
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(3, 100, 140, 240, samples.data()), 140u);
  // Frame 4 is entered at sample 100, and the filter must be told so to place its glide correctly.
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(4, 100, 140, 240, samples.data()), 140u);
  ASSERT_EQ(filter.frames.size(), 2u);
  EXPECT_EQ(filter.frames[0].offset, 0u);
  EXPECT_EQ(filter.frames[0].alpha, Alpha(3, 0));
  EXPECT_EQ(filter.frames[1].offset, 100u);
  EXPECT_EQ(filter.frames[1].coefficients[0], Coefficient(4, 0));
  EXPECT_EQ(filter.frames[1].frame_length, 240u);
  // Each new frame first closes the one before.
  EXPECT_EQ(filter.ends, 2);
  // Moving to frame 3 reset the filter; moving on to frame 4 continued from the stages' position.
  EXPECT_EQ(filter.resets, 1);

  // No samples wanted, a frame length of zero and a frame beyond the stages' end all yield 0
  // instead of throwing.
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(4, 0, 0, 240, samples.data()), 0u);
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(5, 0, 10, 0, samples.data()), 0u);
  EXPECT_EQ(vocoder.ReadPartOfFrameWithGivenExcitation(100, 0, 10, 240, samples.data()), 0u);
}

TEST(Vocoder, SeekResetsTheFilterAndForgetsTheCachedFrame) {
  Rig rig(240);
  RecordingFilter filter;
  Vocoder vocoder = rig.Make(filter);
  ASSERT_TRUE(vocoder.Open(rig.label));
  std::vector<double> samples(240, 1.0);
  vocoder.ReadPartOfFrameWithGivenExcitation(0, 0, 10, 240, samples.data());
  // Reading even ten samples of frame 0 moves the position past the whole frame.
  ASSERT_EQ(vocoder.GetPosition(), 1u);

  rig.coefficients.ClearLog();
  // Seeking to the current position must leave the filter and the stages alone, otherwise it would
  // break the sound's continuity.
  EXPECT_EQ(vocoder.Seek(0, std::ios_base::cur), 1u);
  EXPECT_EQ(filter.resets, 0);
  EXPECT_TRUE(rig.coefficients.Seeks().empty());

  EXPECT_EQ(vocoder.Seek(-1, std::ios_base::cur), 0u);
  EXPECT_EQ(filter.resets, 1);
  EXPECT_EQ(rig.coefficients.Seeks(), (std::vector<std::size_t>{0}));
  EXPECT_EQ(rig.excitation.GetPosition(), 0u);
  EXPECT_EQ(rig.alpha.GetPosition(), 0u);
  // The same frame again is read afresh.
  vocoder.ReadPartOfFrameWithGivenExcitation(0, 0, 10, 240, samples.data());
  // The log was cleared after the first read, so this entry can only come from a second read of
  // frame 0.
  EXPECT_EQ(rig.coefficients.Reads(), (std::vector<NodeRead>{{0, 1}}));
  EXPECT_EQ(filter.frames.size(), 2u);
}

TEST(Vocoder, ReportsMisuseAndFailedSeeks) {
  Rig rig(4);
  RecordingFilter filter;
  Vocoder vocoder = rig.Make(filter);
  std::vector<double> out(4);
  VectorParameterWrapper<double> block(out.data(), 4);
  using E = SynthesizerException;
  dwtest::ExpectThrowWithText<E>([&] { vocoder.Read(1, block); }, "Vocoder::Read() Not opened.");
  dwtest::ExpectThrowWithText<E>([&] { vocoder.Seek(1, std::ios_base::beg); }, "Vocoder::Seek() Not opened.");
  dwtest::ExpectThrowWithText<E>([&] { vocoder.GetPosition(); }, "Vocoder::GetPosition() Not opened.");
  dwtest::ExpectThrowWithText<E>([&] { vocoder.ReadPartOfFrameWithGivenExcitation(0, 0, 4, 4, out.data()); },
                                 "Vocoder::ReadPartOfFrame() Not opened.");

  ASSERT_TRUE(vocoder.Open(rig.label));
  VectorParameterWrapper<double> empty(out.data(), 0);
  // Asking for no frames succeeds even with a zero dimension; the dimension matters once a frame
  // is wanted.
  EXPECT_EQ(vocoder.Read(0, empty), 0u);
  dwtest::ExpectThrowWithText<E>([&] { vocoder.Read(1, empty); }, "Vocoder::Read() Dimension of parameters is wrong.");

  struct Case {
    RampNode* stage;
    const char* message;
  };
  const Case cases[] = {
      {&rig.coefficients, "Vocoder::Seek() Failed to seek filter parameter generator."},
      {&rig.excitation, "Vocoder::Seek() Failed to seek excitation generator."},
      {&rig.alpha, "Vocoder::Seek() Failed to seek alpha generator."},
  };
  // Frame 7 differs from the opening position, so the seek really reaches the stages. Each stage
  // is restored afterwards so that the next case fails on its own stage.
  for (const Case& c : cases) {
    c.stage->AnswerSeeksWrongly(true);
    dwtest::ExpectThrowWithText<E>([&] { vocoder.Seek(7, std::ios_base::beg); }, c.message);
    c.stage->AnswerSeeksWrongly(false);
  }
  rig.excitation.AnswerSeeksWrongly(true);
  // Must not throw although the excitation stage now answers wrongly: the failed seeks left the
  // Vocoder at frame 0, so there is nothing to seek.
  vocoder.Seek(0, std::ios_base::beg);
  // With excitation supplied by the caller, the stage is sought past the frame, and this failure
  // has its own message.
  dwtest::ExpectThrowWithText<E>([&] { vocoder.ReadPartOfFrameWithGivenExcitation(0, 0, 4, 4, out.data()); },
                                 "Vocoder::ReadParameters() Failed to seek excitation.");
}

TEST(Vocoder, OpensInOrderAndClosesEverything) {
  Rig rig(4);
  RecordingFilter filter;
  Vocoder vocoder = rig.Make(filter);
  rig.coefficients.RefuseOpen(true);
  EXPECT_FALSE(vocoder.Open(rig.label));
  // The stages open as excitation, coefficients, alpha; a refusal stops the sequence, so alpha is
  // never tried.
  EXPECT_EQ(rig.excitation.Opens(), 1u);
  EXPECT_EQ(rig.coefficients.Opens(), 1u);
  EXPECT_EQ(rig.alpha.Opens(), 0u);

  rig.coefficients.RefuseOpen(false);
  ASSERT_TRUE(vocoder.Open(rig.label));  // closes the half-open state first
  // Closing covers alpha even though the failed attempt never opened it.
  EXPECT_EQ(rig.alpha.Closes(), 1u);
  std::vector<double> out(4);
  vocoder.ReadPartOfFrameWithGivenExcitation(2, 0, 4, 4, out.data());
  vocoder.Close();
  EXPECT_EQ(rig.excitation.Closes(), 2u);
  EXPECT_EQ(rig.coefficients.Closes(), 2u);
  EXPECT_EQ(rig.alpha.Closes(), 2u);
  // Just a lower bound, so additional resets while opening or closing do not fail the test.
  EXPECT_GE(filter.resets, 2);
  EXPECT_THROW(vocoder.GetPosition(), SynthesizerException);

  // Reopened, the cached frame is gone: the same frame is read again.
  ASSERT_TRUE(vocoder.Open(rig.label));
  rig.coefficients.ClearLog();
  vocoder.ReadPartOfFrameWithGivenExcitation(2, 0, 4, 4, out.data());
  EXPECT_EQ(rig.coefficients.Reads(), (std::vector<NodeRead>{{2, 1}}));
}

}  // namespace
}  // namespace dwsinger2
