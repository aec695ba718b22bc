/*
 * Runs HmmSynthesizer on a real voice file, from loading to samples. The voice as shipped must be
 * refused, while its singable form must give finite audio whose voiced frames stand well above the
 * pauses. Where the reference library is built in, the generated parameters are also compared with
 * that library's value by value. Each test fills the voice manager, makes the synthesizer, calls
 * CreateStructure, then opens the label, and only then asks for parameters or samples.
 */
#include "engine/hmm/dw_hmm_synthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_mlpg_type.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/support/dw_hmm_test_voice.h"
#include "tests/support/dw_slt_voice.h"
#include "tests/support/dw_temp_dir.h"
#ifdef DW_HAVE_HTS_ENGINE_REFERENCE
#include "tests/support/dw_hts_engine_reference.h"
#endif

namespace dwsinger2 {
namespace {

// Debian's slt speech voice made singable (tests/support), singing "hello world".
class SltVoice : public ::testing::Test {
 protected:
  void SetUp() override {
    speech_path_ = dwtest::SltSpeechVoicePath();
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test sees an empty
    // voice path.
    if (speech_path_.empty()) GTEST_SKIP() << "the festvox-us-slt-hts voice was not unpacked";
    lines_ = dwtest::ReadTextLines(dwtest::SltLabelPath());
    // The raw lines are kept beside the analyzed label because the reference library takes the
    // lines and our synthesizer the label; both describe the same utterance.
    label_ = dwtest::AnalyzedLabelOf(analyzer_, lines_);
  }

  // A synthesizer over one voice file; the manager must be filled before the synthesizer is made.
  std::unique_ptr<HmmSynthesizer> Build(const std::string& voice_path) {
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(manager_.AddVoiceSet(AnalysisLanguage::ENGLISH, analyzer_, {}, {voice_path}));
    return std::make_unique<HmmSynthesizer>(manager_, analyzer_);
  }

  std::string SingingVoicePath() { return folder_.Write("slt.htsvoice", dwtest::SltSingingVoice(speech_path_)); }

  std::string speech_path_;
  dwtest::TempDir folder_;
  // Declared before the manager, which is given it in Build, so it is destroyed after the manager.
  const LabelAnalyzer analyzer_{dwtest::SLT_LABEL_FORMAT};
  HmmVoiceSetManager manager_;
  std::vector<std::string> lines_;
  AnalyzedLabel label_;
};

// The voice itself loads, as Build expects; the refusal comes only from CreateStructure, as a
// status code and not an exception.
TEST_F(SltVoice, AsShippedHasNoSpectrumOrAperiodicityStreamToBuildFrom) {
  const std::unique_ptr<HmmSynthesizer> synthesizer = Build(speech_path_);
  EXPECT_EQ(synthesizer->CreateStructure(SynthesisConfiguration()), StatusCode::CODE_IO_ERROR);
}

// Mean energy in dB of the frames of `samples` (one frame period each) that `take` selects.
template <typename Take>
double MeanEnergyDb(const std::vector<double>& samples, std::size_t period, Take take) {
  // The samples must fill whole frames, since the inner loop reads a full period for every frame
  // selected. If `take` selects none, the result is 0/0, not a number, and a greater-than check on
  // it fails.
  double energy = 0;
  std::size_t frames = 0;
  for (std::size_t f = 0; f * period < samples.size(); ++f) {
    if (!take(f)) continue;
    for (std::size_t i = 0; i < period; ++i) energy += samples[f * period + i] * samples[f * period + i];
    ++frames;
  }
  return 10 * std::log10(energy / static_cast<double>(frames * period));
}

TEST_F(SltVoice, SingsEveryFrameWithVoicedFramesFarAboveThePauses) {
  const std::unique_ptr<HmmSynthesizer> synthesizer = Build(SingingVoicePath());
  ASSERT_EQ(synthesizer->CreateStructure(SynthesisConfiguration()), StatusCode::CODE_SUCCESS);
  ASSERT_EQ(synthesizer->GetSamplingFrequency(), 32000u);
  ASSERT_EQ(synthesizer->GetFramePeriod(), 160u);
  ASSERT_TRUE(synthesizer->Open(label_));

  std::vector<double> state_ends;
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, state_ends));
  // Ten phonemes of five states each. The values are the end times of the states in seconds,
  // counted from the start, so the last one is the length of the song.
  ASSERT_EQ(state_ends.size(), 50u);
  // 32000 / 160 = 200 frames a second. Rounding is needed because a time such as 0.335 s may come
  // out just under a whole frame when multiplied.
  const std::size_t frames = static_cast<std::size_t>(std::lround(state_ends.back() * 200));
  std::vector<double> log_f0;
  ASSERT_TRUE(synthesizer->GetFrameParameters(ParameterType::LOG_F0, log_f0, 0, 0, false));
  ASSERT_EQ(log_f0.size(), frames);

  // One frame more than the song has, so that asking for frames + 1 stays inside the buffer and
  // Read has to stop by itself at the end.
  std::vector<double> samples(frames * 160 + 160);
  VectorParameterWrapper<double> block(samples.data(), 160);
  ASSERT_EQ(synthesizer->Read(frames + 1, block), frames);
  // The spare frame was never sung; left in, it would count among the pauses and lower their mean
  // energy.
  samples.resize(frames * 160);
  for (const double sample : samples) ASSERT_TRUE(std::isfinite(sample));

  // The pauses are the first and the last phoneme, five states each.
  const std::size_t first_end = static_cast<std::size_t>(std::lround(state_ends[4] * 200));
  // Index 44 is the end of the 45th state, that is of the ninth phoneme, where the closing pause
  // begins; index 4 above is likewise the end of the first phoneme.
  const std::size_t last_begin = static_cast<std::size_t>(std::lround(state_ends[44] * 200));
  // Frames without a pitch hold SYNTHESIZER_NO_DATA. Indexing log_f0 by audio frame is valid
  // because its size was checked against the frame count.
  const double voiced = MeanEnergyDb(samples, 160, [&](std::size_t f) { return log_f0[f] != SYNTHESIZER_NO_DATA; });
  const double pauses = MeanEnergyDb(samples, 160, [&](std::size_t f) { return f < first_end || f >= last_begin; });
  // 30 dB is a factor of 1000 in mean energy.
  EXPECT_GT(voiced - pauses, 30.0);
}


#ifdef DW_HAVE_HTS_ENGINE_REFERENCE
// With libHTSEngine's state durations forced on it, our graph generates the reference's parameters: the same
// voiced frames and values within 1e-6, with phrase MLPG (one package) and with fixed blocks.
TEST_F(SltVoice, GeneratesTheReferenceParametersOnItsTiming) {
  dwtest::HtsEngineReference reference(speech_path_);
  const dwtest::HtsEngineReference::Result expected = reference.Synthesize(lines_);
  ASSERT_EQ(expected.state_durations.size(), 50u);
  std::vector<double> state_ends;
  std::size_t end = 0;
  // Turns durations in frames into running end times in seconds: durations of 3 and 5 frames end
  // at frames 3 and 8, which are 0.015 s and 0.04 s.
  for (const std::size_t frames : expected.state_durations) state_ends.push_back(static_cast<double>(end += frames) * 160 / 32000);

  const std::unique_ptr<HmmSynthesizer> synthesizer = Build(SingingVoicePath());
  for (const MlpgType mlpg : {MlpgType::PHRASE, MlpgType::FIXED}) {
    SCOPED_TRACE(static_cast<int>(mlpg));
    SynthesisConfiguration configuration;
    configuration.MLPG_TYPE = mlpg;
    ASSERT_EQ(synthesizer->CreateStructure(configuration), StatusCode::CODE_SUCCESS);
    ASSERT_TRUE(synthesizer->Open(label_));
    // The timing is forced after Open and before any frame parameter is asked for, so that the
    // parameters are generated on the reference's state boundaries and can be compared frame by
    // frame.
    ASSERT_TRUE(synthesizer->SetStateParameters(ParameterType::TIMING, state_ends));
    std::vector<double> timing;
    ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, timing));
    ASSERT_EQ(timing.size(), state_ends.size());
    // The tolerance is far below one frame (0.005 s), so no state boundary can have been moved to
    // another frame.
    for (std::size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], state_ends[i], 1e-12) << i;

    std::vector<double> mgc, log_f0;
    ASSERT_TRUE(synthesizer->GetFrameParameters(ParameterType::MGC, mgc, 0, 0, false));
    ASSERT_TRUE(synthesizer->GetFrameParameters(ParameterType::LOG_F0, log_f0, 0, 0, false));
    // Entry 0 of the reference holds the MGC values in one flat list and entry 1 the log F0. Equal
    // sizes are asserted first because the loops index both sides.
    ASSERT_EQ(mgc.size(), expected.parameters[0].size());
    ASSERT_EQ(log_f0.size(), expected.parameters[1].size());
    for (std::size_t i = 0; i < mgc.size(); ++i) ASSERT_NEAR(mgc[i], expected.parameters[0][i], 1e-6) << i;
    for (std::size_t f = 0; f < log_f0.size(); ++f) {
      const bool voiced = expected.parameters[1][f] != SYNTHESIZER_NO_DATA;
      // Voicing is compared before the value, since the no-data mark is not a pitch and the
      // tolerance means nothing for it.
      ASSERT_EQ(log_f0[f] != SYNTHESIZER_NO_DATA, voiced) << f;
      if (voiced) {
        ASSERT_NEAR(log_f0[f], expected.parameters[1][f], 1e-6) << f;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace dwsinger2
