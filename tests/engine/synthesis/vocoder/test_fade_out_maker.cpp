/*
 * Checks the fade-out maker, in the gain tests by sending ones through it so that the output is
 * the gain itself. The end of the sound follows from the durations in the timing getter; the label
 * stays the same throughout. With e the sum of those durations, sample s of frame f gets min(1, (e
 * - f) / 10 - s / 40) for the usual fade of ten frames of four samples. A block that runs past e
 * is measured from its own end instead.
 */
#include "engine/synthesis/vocoder/dw_fade_out_maker.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t L = 4;
constexpr unsigned long N = 10;

double One(std::size_t, std::size_t) { return 1.0; }

// Reads `frames` frames of ones from position `start` through a fade of length `fade`.
std::vector<double> Faded(dwtest::FakeTimingGetter& timing, std::size_t start, std::size_t frames,
                          unsigned long fade = N) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::RampNode upstream(L, 1000, &One);
  FadeOutMaker fade_out(upstream, timing, fade);
  EXPECT_TRUE(fade_out.Open(label));
  EXPECT_EQ(fade_out.Seek(static_cast<int>(start), std::ios_base::beg), start);
  std::vector<double> out(frames * L);
  VectorParameterWrapper<double> block(out.data(), L);
  EXPECT_EQ(fade_out.Read(frames, block), frames);
  return out;
}

std::vector<double> Frame(const std::vector<double>& out, std::size_t frame) {
  return {out.begin() + frame * L, out.begin() + (frame + 1) * L};
}

void ExpectFrameNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  // Returns before the loop could index past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t s = 0; s < actual.size(); ++s) EXPECT_NEAR(actual[s], expected[s], 1e-12) << "sample " << s;
}

TEST(FadeOutMaker, FadesTheFramesWithinTheFadeLengthOfTheEnd) {
  // One phoneme of 13 frames: 3 follow a block of frames 0 .. 9.
  dwtest::FakeTimingGetter timing{{{13}}};
  const std::vector<double> out = Faded(timing, 0, 10);
  // From frame 9 on, 13 - 9 = 4 frames are left, so it starts at 4 / 10, and each sample takes off
  // another 1 / 40 = 0.025.
  ExpectFrameNear(Frame(out, 9), {0.4, 0.375, 0.35, 0.325});
  ExpectFrameNear(Frame(out, 3), {1.0, 0.975, 0.95, 0.925});
  for (std::size_t f = 0; f < 3; ++f) ExpectFrameNear(Frame(out, f), {1, 1, 1, 1});
}

TEST(FadeOutMaker, LeavesBlocksFarFromTheEndAlone) {
  const std::vector<double> ones(10 * L, 1.0);
  dwtest::FakeTimingGetter ten_after{{{20}}};
  // Frame 9 has 11 frames left, itself included, one more than the fade covers.
  EXPECT_EQ(Faded(ten_after, 0, 10), ones);
  dwtest::FakeTimingGetter three_after{{{13}}};
  EXPECT_EQ(Faded(three_after, 0, 10, 0), ones);
}

TEST(FadeOutMaker, FadesTheLastFramesOfABlockPastTheEnd) {
  dwtest::FakeTimingGetter timing{{{5}}};
  // The phonemes end at 5 but the block runs to 12, so nothing follows it and its last frame gets
  // 1 / 10. Frame 2 is the tenth from the end of the block and the first to fade.
  const std::vector<double> out = Faded(timing, 0, 12);
  ExpectFrameNear(Frame(out, 11), {0.1, 0.075, 0.05, 0.025});
  ExpectFrameNear(Frame(out, 2), {1.0, 0.975, 0.95, 0.925});
  ExpectFrameNear(Frame(out, 1), {1, 1, 1, 1});
}

TEST(FadeOutMaker, CountsTheRestOfThePhonemeAndTheFollowingOnes) {
  // Phonemes of 6 (two states), 2 and 1 frames; a block of frames 0 .. 3 leaves 2 + 2 + 1 frames after it.
  dwtest::FakeTimingGetter timing{{{3, 3}, {2}, {1}}};
  const std::vector<double> out = Faded(timing, 0, 4);
  // 9 - 3 = 6 frames are left, hence 0.6. Counting no further than the current phoneme would give
  // 6 - 3 = 3 and a gain of 0.3.
  ExpectFrameNear(Frame(out, 3), {0.6, 0.575, 0.55, 0.525});
  ExpectFrameNear(Frame(out, 0), {0.9, 0.875, 0.85, 0.825});
}

TEST(FadeOutMaker, RefusesEmptyVectorsOnlyWhenFading) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeTimingGetter timing{{{3}}};
  dwtest::RampNode upstream(0, 100);
  std::vector<double> out(1);
  VectorParameterWrapper<double> block(out.data(), 0);

  FadeOutMaker fading(upstream, timing, N);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { fading.Read(1, block); }, "FadeOutMaker::Read() Not opened.");
  ASSERT_TRUE(fading.Open(label));
  // One frame out of three lies within the fade, so the gain is needed and a vector without
  // samples is refused. The fade of 0 below lets the same read through.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { fading.Read(1, block); },
                                                    "FadeOutMaker::Read() Dimension of vector is zero.");
  // Both makers use the one upstream, so the first is closed before the second opens.
  fading.Close();

  FadeOutMaker still(upstream, timing, 0);
  ASSERT_TRUE(still.Open(label));
  EXPECT_EQ(still.Read(1, block), 1u);
}

TEST(FadeOutMaker, KeepsTheLabelOnlyWhenTheUpstreamOpens) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeTimingGetter timing{{{3}}};
  dwtest::RampNode upstream(L, 100);
  upstream.RefuseOpen();
  FadeOutMaker fade_out(upstream, timing, N);
  EXPECT_FALSE(fade_out.Open(label));
  std::vector<double> out(L);
  VectorParameterWrapper<double> block(out.data(), L);
  // The refused Open must leave the maker closed, so a read throws just as it does before a first
  // Open.
  EXPECT_THROW(fade_out.Read(1, block), SynthesizerException);
}

}  // namespace
}  // namespace dwsinger2
