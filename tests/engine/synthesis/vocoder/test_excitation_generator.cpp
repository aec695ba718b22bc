/*
 * Drives an excitation generator with scripted log F0 and bap nodes and checks the samples,
 * positions and errors that come out. Rig wires the nodes to a generator and leaves it closed, so
 * a test must open it before reading or seeking. Voiced output is checked by the height of its
 * first sample, unvoiced output against a second random generator that repeats the same draws. An
 * unvoiced sample uses up one draw, so a frame takes 240.
 */
#include "engine/synthesis/vocoder/dw_excitation_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::RampNode;

constexpr unsigned long FS = 48000;
constexpr std::size_t FRAME = 240;
constexpr std::size_t BAP_DIMENSION = 2;

struct Rig {
  // The parameter log_f0 hides the member of that name, so the generator is handed this->log_f0.
  // Members are built in order of declaration, so both nodes must stay declared before the
  // generator that is given them.
  Rig(double log_f0, std::size_t log_f0_end = 100, std::size_t bap_end = 100)
      : log_f0(1, log_f0_end, [log_f0](std::size_t, std::size_t) { return log_f0; }),
        bap(BAP_DIMENSION, bap_end, [](std::size_t, std::size_t) { return 0.0; }),
        generator(this->log_f0, bap, FS, ExcitationGenerator::SIMPLE, false, MixedExcitation::GAUSSIAN,
                  BAP_DIMENSION) {}

  // The buffer has room for all requested frames and is cut to the expected count afterwards, so a
  // caller compares delivered frames alone.
  std::vector<double> ReadFrames(std::size_t frames, std::size_t expected) {
    std::vector<double> out(frames * FRAME);
    VectorParameterWrapper<double> block(out.data(), FRAME);
    EXPECT_EQ(generator.Read(frames, block), expected);
    out.resize(expected * FRAME);
    return out;
  }

  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  RampNode log_f0;
  RampNode bap;
  ExcitationGenerator generator;
};

// A fresh generator repeats the same sequence, so Noise(240, 240) is what the second frame of an
// unvoiced run must hold.
std::vector<double> Noise(std::size_t skip, std::size_t count) {
  GaussianRandomGenerator oracle;
  for (std::size_t i = 0; i < skip; ++i) oracle.Get();
  std::vector<double> values(count);
  for (double& v : values) v = oracle.Get();
  return values;
}

TEST(ExcitationGenerator, ClampsThePeriodToTheAudibleRange) {
  struct Case {
    const char* name;
    double log_f0;
    double first_sample;
  };
  // The first sample is a pulse of height sqrt(period), the period being in samples: 48000 / 100 =
  // 480 for 100 Hz. exp(1) is about 2.7 Hz and is raised to 20 Hz, period 2400; exp(12) is about
  // 163 kHz and is lowered to 20 kHz, period 2.4.
  const Case cases[] = {
      {"100 Hz", std::log(100.0), std::sqrt(480.0)},
      {"log F0 1 is clamped to 20 Hz", 1.0, std::sqrt(2400.0)},
      {"log F0 -5 is clamped to 20 Hz", -5.0, std::sqrt(2400.0)},
      {"log F0 12 is clamped to 20 kHz", 12.0, std::sqrt(2.4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.log_f0);
    ASSERT_TRUE(rig.generator.Open(rig.label));
    const std::vector<double> out = rig.ReadFrames(1, 1);
    EXPECT_NEAR(out[0], c.first_sample, 1e-9);
  }
}

TEST(ExcitationGenerator, UnvoicedFramesAreTheSourcesNoise) {
  Rig rig(SYNTHESIZER_NO_DATA);
  ASSERT_TRUE(rig.generator.Open(rig.label));
  EXPECT_EQ(rig.ReadFrames(2, 2), Noise(0, 2 * FRAME));
}

TEST(ExcitationGenerator, KeepsBapAtTheLogF0PositionWhenLogF0EndsFirst) {
  Rig rig(std::log(100.0), 3, 5);
  ASSERT_TRUE(rig.generator.Open(rig.label));
  // Five frames are requested but log F0 has three. A single seek must leave bap at 3, or the next
  // read would pair log F0 with a later bap frame.
  rig.ReadFrames(5, 3);
  EXPECT_EQ(rig.generator.GetPosition(), 3u);
  EXPECT_EQ(rig.bap.Seeks(), (std::vector<std::size_t>{3}));
  EXPECT_EQ(rig.bap.GetPosition(), 3u);
}

TEST(ExcitationGenerator, RefusesMisuse) {
  Rig rig(std::log(100.0));
  std::vector<double> out(FRAME);
  VectorParameterWrapper<double> block(out.data(), FRAME);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.Read(1, block); },
                                                     "ExcitationGenerator::Read() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.Seek(1, std::ios_base::beg); },
                                                    "ExcitationGenerator::Seek() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.GetPosition(); },
                                                    "ExcitationGenerator::GetPosition() Not opened.");
  ASSERT_TRUE(rig.generator.Open(rig.label));
  EXPECT_EQ(rig.generator.Read(0, block), 0u);
  VectorParameterWrapper<double> empty(out.data(), 0);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.Read(1, empty); },
                                                    "ExcitationGenerator::Read() Dimension of parameters is wrong.");
  rig.log_f0.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.Seek(4, std::ios_base::beg); },
                                                    "ExcitationGenerator::Seek() Failed to seek log F0 generator.");
  // Log F0 answers correctly again, so the next failure can come only from bap.
  rig.log_f0.AnswerSeeksWrongly(false);
  rig.bap.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig.generator.Seek(6, std::ios_base::beg); },
                                                    "ExcitationGenerator::Seek() Failed to seek bap generator.");
}

TEST(ExcitationGenerator, RefusesAnUnknownType) {
  RampNode log_f0(1, 10);
  RampNode bap(1, 10);
  dwtest::ExpectThrowWithText<std::logic_error>(
      [&] {
        // The cast carries the value past the compiler, so the constructor has to turn it down at
        // run time.
        ExcitationGenerator(log_f0, bap, FS, static_cast<ExcitationGenerator::ExcitationType>(4), false,
                            MixedExcitation::GAUSSIAN, 1);
      },
      "ExcitationGenerator() Unknown excitation type.");
}

TEST(ExcitationGenerator, NoiseRunsOnAcrossSeeksAndRestartsOnResetAndReopen) {
  Rig rig(SYNTHESIZER_NO_DATA);
  ASSERT_TRUE(rig.generator.Open(rig.label));
  rig.ReadFrames(1, 1);
  ASSERT_EQ(rig.generator.Seek(7, std::ios_base::beg), 7u);
  // The seek draws no noise: this frame goes on at draw 240, not at 7 * 240 = 1680.
  EXPECT_EQ(rig.ReadFrames(1, 1), Noise(FRAME, FRAME));

  rig.generator.Reset();
  EXPECT_EQ(rig.ReadFrames(1, 1), Noise(0, FRAME));

  rig.generator.Close();
  ASSERT_TRUE(rig.generator.Open(rig.label));
  // Reopening takes back the position as well as the noise.
  EXPECT_EQ(rig.generator.GetPosition(), 0u);
  EXPECT_EQ(rig.ReadFrames(1, 1), Noise(0, FRAME));
}

}  // namespace
}  // namespace dwsinger2
