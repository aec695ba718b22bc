/*
 * Checks the two stages that run a vocoder network segment by segment, BasicNeuralVocoder and
 * ExcitationPrenet. The typed fixture puts both through the same tests by way of a rig, which
 * supplies ramp inputs, the sizes and the class name used in messages. Build wires inputs, fake
 * module, model and stage together, Open starts an utterance, and ReadAndCheck compares the
 * samples with the ramp. The module keeps what its runs received, so tests also look at margins,
 * control value and recurrent state. The plain tests at the end cover what belongs to one class
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/neural/dw_basic_neural_vocoder.h"
#include "engine/synthesis/neural/dw_excitation_prenet.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_vocoder_module.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::RampNode;

// A segment of 32 frames with margins of 4 on both sides yields 24 new frames a run. Starting from
// frame 0, run 0 serves frames 0 to 23 and run 1 frames 24 to 47; the frame counts in the tests
// lie around these edges.
constexpr std::uint64_t L = 32;
constexpr std::uint64_t ML = 4;
constexpr std::uint64_t MR = 4;
constexpr std::uint64_t P = 4;
constexpr std::uint64_t R = 2;
constexpr std::uint64_t FS = 16000;

double LogF0(std::size_t, std::size_t) { return std::log(100.0); }

struct Settings {
  std::uint64_t f;
  std::uint64_t s;
  std::uint64_t fs = FS;
  std::uint64_t p = P;
  std::uint64_t l = L;
  std::uint64_t ml = ML;
  std::uint64_t mr = MR;
};

// A BasicNeuralVocoder over ramps: MGC of 2 and BAP of 1 values, no latent stage, so F = 6 with the
// MGC's first value (frame * 1000) at index 2.
struct VocoderRig {
  // Voiced flag, log F0, 2 MGC values, 1 BAP value and alpha make 6. The 3 values per sample are
  // noise, sine and voiced flag.
  static constexpr std::uint64_t F = 6;
  static constexpr std::uint64_t S = 3;
  static constexpr std::size_t FEATURE = 2;
  static constexpr const char* NAME = "BasicNeuralVocoder";

  explicit VocoderRig(std::size_t end)
      : log_f0(1, end, &LogF0), continuous_log_f0(1, end, &LogF0), mgc(2, end), bap(1, end), alpha(1, end) {}

  std::unique_ptr<IRandomAccessParameter<double>> Make(NeuralVocoderModel& model) {
    // The stage reads the rig's own nodes, which is how a test can change or count them
    // afterwards; the rig therefore has to stay alive as long as the stage is in use.
    return std::make_unique<BasicNeuralVocoder>(model, log_f0, continuous_log_f0, mgc, bap, alpha, nullptr, 2, 1, 0);
  }
  RampNode& FrameStage() { return mgc; }
  RampNode& SampleStage() { return log_f0; }

  RampNode log_f0;
  RampNode continuous_log_f0;
  RampNode mgc;
  RampNode bap;
  RampNode alpha;
};

// An ExcitationPrenet over a latent ramp of 2 values (frame * 1000 at index 0) and an excitation ramp.
struct PrenetRig {
  static constexpr std::uint64_t F = 2;
  static constexpr std::uint64_t S = 1;
  static constexpr std::size_t FEATURE = 0;
  static constexpr const char* NAME = "ExcitationPrenet";

  explicit PrenetRig(std::size_t end) : latent(2, end), excitation(P, end) {}

  std::unique_ptr<IRandomAccessParameter<double>> Make(NeuralVocoderModel& model) {
    return std::make_unique<ExcitationPrenet>(model, excitation, &latent, 2);
  }
  RampNode& FrameStage() { return latent; }
  RampNode& SampleStage() { return excitation; }

  RampNode latent;
  RampNode excitation;
};

template <typename Rig>
class NeuralSegmentStage : public ::testing::Test {
 protected:
  void Build(std::size_t end, Settings settings = {Rig::F, Rig::S}) {
    rig = std::make_unique<Rig>(end);
    module.frame_dimension = settings.f;
    module.left_margin = settings.ml;
    module.frame_period = settings.p;
    module.feature = Rig::FEATURE;
    model.Set(&module, settings.f, settings.s, R, settings.fs, settings.p, settings.l, settings.ml, settings.mr);
    stage = rig->Make(model);
  }

  // Reads n frames and checks that frame i holds data frame first + i, sample s at + s.
  void ReadAndCheck(std::size_t n, std::size_t expected, std::size_t first) {
    std::vector<double> out(n * P);
    VectorParameterWrapper<double> block(out.data(), P);
    ASSERT_EQ(stage->Read(n, block), expected);
    for (std::size_t i = 0; i < expected; ++i)
      for (std::size_t s = 0; s < P; ++s)
        ASSERT_EQ(out[i * P + s], static_cast<double>((first + i) * 1000 + s)) << "frame " << i << " sample " << s;
  }

  // The frame counts from the start of the segment, margins included: with a left margin of 4,
  // frame 4 holds the first frame the run serves. A run that did not happen makes at() throw.
  std::vector<float> SegmentFrame(std::size_t run, std::size_t frame) const {
    const std::vector<float> all = module.Runs().at(run).frame_features;
    return {all.begin() + frame * Rig::F, all.begin() + (frame + 1) * Rig::F};
  }
  std::vector<float> SegmentSamples(std::size_t run, std::size_t frame) const {
    const std::vector<float> all = module.Runs().at(run).sample_features;
    return {all.begin() + frame * Rig::S * P, all.begin() + (frame + 1) * Rig::S * P};
  }
  static std::string Message(const char* what) { return std::string(Rig::NAME) + what; }

  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeVocoderModule module;
  NeuralVocoderModel model;
  std::unique_ptr<Rig> rig;
  // Declared last so that it is destroyed first, before the rig, model and module it works on.
  std::unique_ptr<IRandomAccessParameter<double>> stage;
};

using Stages = ::testing::Types<VocoderRig, PrenetRig>;
TYPED_TEST_SUITE(NeuralSegmentStage, Stages);

TYPED_TEST(NeuralSegmentStage, RunsOncePerSegmentAndChainsTheState) {
  this->Build(200);
  ASSERT_TRUE(this->stage->Open(this->label));
  // 30 frames need run 0 for the first 24 and run 1 for the other 6. The 18 read next are what run
  // 1 has left, so 48 frames take two runs.
  this->ReadAndCheck(30, 30, 0);
  ASSERT_EQ(this->module.Runs().size(), 2u);
  this->ReadAndCheck(18, 18, 30);
  ASSERT_EQ(this->module.Runs().size(), 2u);
  EXPECT_EQ(this->stage->GetPosition(), 48u);

  EXPECT_EQ(this->module.Runs()[0].control, 0u);
  EXPECT_EQ(this->module.Runs()[0].state_in, std::vector<float>(R, 0.0f));
  EXPECT_EQ(this->module.Runs()[1].control, 1u);
  // Run 1 receives the state that run 0 left, all ones, instead of zeros, and its control value of
  // 1 tells it apart from the start of a chain.
  EXPECT_EQ(this->module.Runs()[1].state_in, std::vector<float>(R, 1.0f));
}

TYPED_TEST(NeuralSegmentStage, FillsTheMissingLeftContextAtTheStart) {
  this->Build(200);
  ASSERT_TRUE(this->stage->Open(this->label));
  this->ReadAndCheck(1, 1, 0);
  // Back at the start after a later segment filled the buffers.
  this->ReadAndCheck(40, 40, 1);
  ASSERT_EQ(this->stage->Seek(0, std::ios_base::beg), 0u);
  this->ReadAndCheck(1, 1, 0);
  for (std::size_t run : {std::size_t{0}, this->module.Runs().size() - 1}) {
    for (std::size_t j = 0; j < ML; ++j) {
      SCOPED_TRACE(::testing::Message() << "run " << run << " frame " << j);
      // Frames 0 to 3 of the segment lie before the data: their frame features repeat data frame
      // 0, while their sample features are zero.
      EXPECT_EQ(this->SegmentFrame(run, j), this->SegmentFrame(run, ML));
      EXPECT_EQ(this->SegmentSamples(run, j), std::vector<float>(TypeParam::S * P, 0.0f));
    }
    EXPECT_EQ(this->SegmentFrame(run, ML)[TypeParam::FEATURE], 0.0f);
    EXPECT_EQ(this->SegmentFrame(run, ML + 1)[TypeParam::FEATURE], 1000.0f);
  }
}

TYPED_TEST(NeuralSegmentStage, RepeatsTheLastFrameAtTheEndOfTheData) {
  this->Build(40);
  ASSERT_TRUE(this->stage->Open(this->label));
  this->ReadAndCheck(100, 40, 0);
  ASSERT_EQ(this->module.Runs().size(), 2u);
  // Run 1 starts its segment 4 frames before frame 24, so segment frame j is data frame j + 20.
  // The data ends with frame 39 at j = 19; from j = 20 the frame features repeat frame 39 and the
  // sample features are zero.
  for (std::size_t j = 20; j < L; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(this->SegmentFrame(1, j)[TypeParam::FEATURE], 39000.0f);
    EXPECT_EQ(this->SegmentSamples(1, j), std::vector<float>(TypeParam::S * P, 0.0f));
  }
  EXPECT_EQ(this->SegmentFrame(1, 0)[TypeParam::FEATURE], 20000.0f);
  this->ReadAndCheck(5, 0, 40);
}

TYPED_TEST(NeuralSegmentStage, SeeksWithinTheCacheKeepTheChainAndOthersRestartIt) {
  this->Build(200);
  ASSERT_TRUE(this->stage->Open(this->label));
  this->ReadAndCheck(30, 30, 0);
  // Run 1 left frames 24 to 47 cached. Going back to 27 stays inside, so the 21 frames up to 47
  // need no run, and frame 48 continues the chain with control 1.
  EXPECT_EQ(this->stage->Seek(-3, std::ios_base::cur), 27u);
  this->ReadAndCheck(21, 21, 27);
  EXPECT_EQ(this->module.Runs().size(), 2u);
  this->ReadAndCheck(1, 1, 48);
  ASSERT_EQ(this->module.Runs().size(), 3u);
  EXPECT_EQ(this->module.Runs()[2].control, 1u);

  EXPECT_EQ(this->stage->Seek(100, std::ios_base::beg), 100u);
  this->ReadAndCheck(1, 1, 100);
  ASSERT_EQ(this->module.Runs().size(), 4u);
  EXPECT_EQ(this->module.Runs()[3].control, 0u);
  EXPECT_EQ(this->module.Runs()[3].state_in, std::vector<float>(R, 0.0f));
  // 100 - 4 = 96: after a jump into the data the left margin holds the real frames before the
  // target, not copies of the target frame.
  EXPECT_EQ(this->SegmentFrame(3, 0)[TypeParam::FEATURE], 96000.0f);
  if constexpr (std::is_same_v<TypeParam, VocoderRig>) {
    // The sample features start over: noise from its first deviate, phase 0.
    GaussianRandomGenerator oracle;
    EXPECT_EQ(this->SegmentSamples(3, 0)[0], static_cast<float>(oracle.Get()));
    EXPECT_EQ(this->SegmentSamples(3, 0)[1], 0.0f);
  }
}

TYPED_TEST(NeuralSegmentStage, ReopeningStartsAFreshChain) {
  this->Build(200);
  ASSERT_TRUE(this->stage->Open(this->label));
  this->ReadAndCheck(30, 30, 0);
  this->stage->Close();
  ASSERT_TRUE(this->stage->Open(this->label));
  // Samples cached for the old utterance are not served again.
  this->ReadAndCheck(1, 1, 0);
  // Two runs served the 30 frames before Close, and a third reads frame 0 again although it had
  // been computed already.
  ASSERT_EQ(this->module.Runs().size(), 3u);
  EXPECT_EQ(this->module.Runs()[2].control, 0u);
  EXPECT_EQ(this->module.Runs()[2].state_in, std::vector<float>(R, 0.0f));
}

TYPED_TEST(NeuralSegmentStage, RefusesMisuse) {
  this->Build(200);
  std::vector<double> out(P);
  VectorParameterWrapper<double> block(out.data(), P);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { this->stage->Read(1, block); },
                                                    this->Message("::Read() Not opened."));
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { this->stage->Seek(1, std::ios_base::beg); },
                                                    this->Message("::Seek() Not opened."));
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { this->stage->GetPosition(); },
                                                    this->Message("::GetPosition() Not opened."));
  ASSERT_TRUE(this->stage->Open(this->label));
  EXPECT_EQ(this->stage->Read(0, block), 0u);
  VectorParameterWrapper<double> wrong(out.data(), P - 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { this->stage->Read(1, wrong); },
                                                    this->Message("::Read() Dimension of parameters is wrong."));
  this->module.result = false;
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { this->stage->Read(1, block); },
                                                    this->Message("::Read() Failed to run DNN."));
  for (bool frame_stage : {true, false}) {
    SCOPED_TRACE(frame_stage ? "frame stage" : "sample stage");
    this->Build(200);
    ASSERT_TRUE(this->stage->Open(this->label));
    (frame_stage ? this->rig->FrameStage() : this->rig->SampleStage()).AnswerSeeksWrongly();
    EXPECT_THROW(this->stage->Read(1, block), SynthesizerException);
  }
}

TYPED_TEST(NeuralSegmentStage, RefusesANetworkThatDoesNotFitItsLayout) {
  const std::uint64_t f = TypeParam::F;
  // The misfits are a frame size off by one each way, a sample size of 2 that neither stage uses,
  // a frame period of 0, and a segment of 8 that margins of 4 and 4 use up.
  const Settings misfits[] = {
      {f - 1, TypeParam::S}, {f + 1, TypeParam::S}, {f, 2},           {f, TypeParam::S, FS, 0},
      {f, TypeParam::S, FS, P, 8, 4, 4},
  };
  for (const Settings& settings : misfits) {
    SCOPED_TRACE(::testing::Message() << "F " << settings.f << " S " << settings.s << " P " << settings.p);
    this->Build(200, settings);
    EXPECT_FALSE(this->stage->Open(this->label));
    // The layout is checked before the inputs are opened, so a refused Open leaves them untouched.
    EXPECT_EQ(this->rig->FrameStage().Opens(), 0u);
    EXPECT_EQ(this->rig->SampleStage().Opens(), 0u);
    // Settings changed after opening are refused before any buffer is sized from them.
    this->Build(200);
    ASSERT_TRUE(this->stage->Open(this->label));
    this->model.Set(&this->module, settings.f, settings.s, R, settings.fs, settings.p, settings.l, settings.ml,
                    settings.mr);
    std::vector<double> out(P);
    // The row width follows the changed period, so that the block agrees with the model and the
    // layout is what gets reported.
    VectorParameterWrapper<double> block(out.data(), settings.p);
    dwtest::ExpectThrowWithText<SynthesizerException>(
        [&] { this->stage->Read(1, block); },
        this->Message("::Read() The vocoder network does not fit the feature layout."));
  }
}

TEST(BasicNeuralVocoder, NeedsTheSamplingFrequencyOnlyForSampleFeatures) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeVocoderModule module;
  VocoderRig rig(100);
  NeuralVocoderModel model;
  // A sampling frequency of 0 matters when the network takes 3 sample features, since the phase
  // step is divided by it. With no sample features there is no phase to advance, and Open
  // succeeds.
  model.Set(&module, VocoderRig::F, 3, R, 0, P, L, ML, MR);
  EXPECT_FALSE(rig.Make(model)->Open(label));
  model.Set(&module, VocoderRig::F, 0, R, 0, P, L, ML, MR);
  EXPECT_TRUE(rig.Make(model)->Open(label));
}

TEST(BasicNeuralVocoder, LaysOutTheFrameFeatures) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  // Frame 1 has no log F0, which is what separates the two F0 inputs: there the flag is 0 and the
  // value comes from the continuous track, 50 + 1 = 51.
  RampNode log_f0(1, 10, [](std::size_t frame, std::size_t) { return frame == 1 ? SYNTHESIZER_NO_DATA : 5.0 + frame; });
  RampNode continuous_log_f0(1, 10, [](std::size_t frame, std::size_t) { return 50.0 + frame; });
  RampNode mgc(2, 10);
  RampNode bap(1, 10, [](std::size_t frame, std::size_t) { return 700.0 + frame; });
  RampNode latent(2, 10, [](std::size_t frame, std::size_t d) { return 800.0 + frame * 10 + d; });
  RampNode alpha(1, 10, [](std::size_t frame, std::size_t) { return 0.5 + frame; });
  BasicNeuralVocoder::FrameFeatureGenerator generator(log_f0, continuous_log_f0, mgc, bap, alpha, &latent, 2, 1, 2);
  ASSERT_EQ(generator.GetDimension(), 8u);
  ASSERT_TRUE(generator.Open(label));
  std::vector<double> out(2 * 8);
  VectorParameterWrapper<double> block(out.data(), 8);
  ASSERT_EQ(generator.Read(2, block), 2u);
  EXPECT_EQ(out, (std::vector<double>{1, 5, 0, 1, 700, 800, 801, 0.5,  //
                                      0, 51, 1000, 1001, 701, 810, 811, 1.5}));
  for (RampNode* stage : {&log_f0, &continuous_log_f0, &mgc, &bap, &latent, &alpha}) EXPECT_EQ(stage->GetPosition(), 2u);
}

TEST(BasicNeuralVocoder, SampleFeaturesFollowThePhaseOfTheF0) {
  constexpr std::size_t PERIOD = 8;
  const std::vector<std::vector<double>> rows = {
      {std::log(100.0)}, {std::log(200.0)}, {SYNTHESIZER_NO_DATA}, {std::log(100.0)}, {std::log(100.0)}};
  dwtest::DoubleTableNode log_f0(rows);
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  BasicNeuralVocoder::SampleFeatureGenerator generator(log_f0, FS, PERIOD);
  ASSERT_TRUE(generator.Open(label));
  std::vector<double> out(4 * 3 * PERIOD);
  VectorParameterWrapper<double> block(out.data(), 3 * PERIOD);
  ASSERT_EQ(generator.Read(3, block), 3u);
  EXPECT_EQ(log_f0.GetPosition(), 3u);  // the look-ahead frame is read again later
  // The fourth frame is read by a second call, so phase and noise have to carry on between reads.
  // The fifth row only serves as its look-ahead.
  VectorParameterWrapper<double> last(out.data() + 3 * 3 * PERIOD, 3 * PERIOD);
  ASSERT_EQ(generator.Read(1, last), 1u);

  // Frame 0 glides from 100 Hz towards 200 Hz, frame 1 holds 200 Hz (unvoiced next), frame 2 is
  // unvoiced and frame 3 goes on from the phase where frame 1 ended.
  const double step = 2.0 * std::numbers::pi / FS;
  std::vector<double> phases;
  double phase = 0.0;
  const auto glide = [&](double from, double slope) {
    for (std::size_t l = 0; l < PERIOD; ++l) {
      phases.push_back(phase);
      phase += (from + static_cast<double>(l) * slope) * step;
    }
  };
  // From 100 to 200 Hz over 8 samples is 12.5 Hz a sample, so the last one stands at 187.5 Hz. The
  // next two voiced frames keep their frequency, and the unvoiced frame adds no phases.
  glide(100.0, 100.0 / PERIOD);
  glide(200.0, 0.0);
  glide(100.0, 0.0);
  GaussianRandomGenerator oracle;
  for (std::size_t frame = 0; frame < 4; ++frame) {
    for (std::size_t l = 0; l < PERIOD; ++l) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame << " sample " << l);
      const double* values = out.data() + (frame * PERIOD + l) * 3;
      // Noise is drawn for every sample, unvoiced ones included, or the sequence would slip
      // against the oracle from frame 2 on.
      EXPECT_EQ(values[0], oracle.Get());
      if (frame == 2) {
        EXPECT_EQ(values[1], 0.0);
        EXPECT_EQ(values[2], 0.0);
        continue;
      }
      // Unvoiced frame 2 has no entry in phases, so frame 3 uses the third block: its sample 0 is
      // entry 16.
      const std::size_t voiced_index = (frame == 3 ? 2 : frame) * PERIOD + l;
      EXPECT_NEAR(values[1], std::sin(phases[voiced_index]), 1e-9);
      EXPECT_EQ(values[2], 1.0);
    }
  }
}

TEST(ExcitationPrenet, WithoutLatentVariablesTheFrameFeaturesAreZero) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeVocoderModule module;
  NeuralVocoderModel model;
  // Three frame features are declared although no latent input exists; the network is fed 32 * 3 =
  // 96 zeros for them, and the stage still opens.
  model.Set(&module, 3, 1, R, FS, P, L, ML, MR);
  RampNode excitation(P, 100);
  ExcitationPrenet prenet(model, excitation, nullptr, 0);
  ASSERT_TRUE(prenet.Open(label));
  std::vector<double> out(P);
  VectorParameterWrapper<double> block(out.data(), P);
  ASSERT_EQ(prenet.Read(1, block), 1u);
  ASSERT_EQ(module.Runs().size(), 1u);
  EXPECT_EQ(module.Runs()[0].frame_features, std::vector<float>(L * 3, 0.0f));
}

TEST(ExcitationPrenet, NarrowLeftMarginRepeatsTheFirstLatentFrame) {
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {100});
  dwtest::FakeVocoderModule module;
  NeuralVocoderModel model;
  model.Set(&module, 2, 1, R, FS, P, L, 2, MR);
  RampNode excitation(P, 100);
  RampNode latent(2, 100);
  ExcitationPrenet prenet(model, excitation, &latent, 2);
  ASSERT_TRUE(prenet.Open(label));
  std::vector<double> out(P);
  VectorParameterWrapper<double> block(out.data(), P);
  ASSERT_EQ(prenet.Read(1, block), 1u);
  ASSERT_EQ(module.Runs().size(), 1u);
  const std::vector<float> frames = module.Runs()[0].frame_features;
  const std::vector<float> samples = module.Runs()[0].sample_features;
  // Two margin frames and data frame 0 all hold 0, 1; value 6 is the start of data frame 1.
  EXPECT_EQ(std::vector<float>(frames.begin(), frames.begin() + 6), (std::vector<float>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(frames[6], 1000.0f);
  EXPECT_EQ(std::vector<float>(samples.begin(), samples.begin() + 2 * P), std::vector<float>(2 * P, 0.0f));
  // After 2 * 4 zeros for the margin come the samples of data frame 0, whose sample 1 has the ramp
  // value 1.
  EXPECT_EQ(samples[2 * P + 1], 1.0f);
}

}  // namespace
}  // namespace dwsinger2
