/*
 * Checks, on small test voices built in memory, how one stream of an HMM voice (such as MGC, LF0,
 * BAP or VIB) becomes parameter values. The fixture turns voice descriptions into a voice set in
 * the shared manager, builds a synthesizer over it, and the tests then fetch a stream generator by
 * name. Most tests compare values per state from GetStateParameters, while the limitation test
 * reads frames to the end. Voices and configuration must be in place before the structure is
 * created, and a label must be open before there are values to compare.
 */
#include "engine/hmm/dw_hmm_stream_parameter_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_hmm_test_voice.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmTestVoice;

constexpr const char* FORMAT = "*-*+*";
// Natural logarithms of 20 and 20000, the bounds at which the log F0 cases below expect a shifted
// value to stop.
constexpr double LN_20 = 2.995732273553991;
constexpr double LN_20000 = 9.903487552536127;

class HmmStreamParameterGeneratorTest : public ::testing::Test {
 protected:
  // Adds one more language module on each call and returns the voice set of the newest, so a test
  // may call it repeatedly without getting an earlier set. It returns a value, which rules out
  // ASSERT macros here: a failed load is recorded and the code goes on.
  const HmmVoiceSet& Load(const std::vector<HmmTestVoice>& voices) {
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet(voices));
    EXPECT_TRUE(manager_.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    return manager_.GetLanguageModule(manager_.GetNumModules() - 1)->GetVoiceSet();
  }

  // Uses config_ as it stands at the call, so a test has to change the configuration first.
  std::unique_ptr<HmmSynthesizer> Build(const std::vector<HmmTestVoice>& voices) {
    Load(voices);
    auto synthesizer = std::make_unique<HmmSynthesizer>(manager_, analyzer_);
    EXPECT_EQ(synthesizer->CreateStructure(config_), StatusCode::CODE_SUCCESS);
    return synthesizer;
  }

  // Repeats one context, in which the centre phoneme is "a" and both neighbours are "xx". Label(2)
  // therefore covers two identical phonemes, or ten states with five per phoneme.
  AnalyzedLabel Label(std::size_t phonemes) const {
    return dwtest::AnalyzedLabelOf(analyzer_, std::vector<std::string>(phonemes, "xx-a+xx"));
  }

  LabelAnalyzer analyzer_{FORMAT};
  HmmVoiceSetManager manager_;
  SynthesisConfiguration config_;
};

// A refused CreateStructure must leave the generator as if never built: vector length 0,
// GetPosition throwing, and Open returning false instead of throwing.
TEST_F(HmmStreamParameterGeneratorTest, VoicesThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::vector<HmmTestVoice> voices;
    std::string stream;
    std::size_t ratios;
  };
  HmmTestVoice longer_mgc;
  longer_mgc.mgc_length = 4;
  HmmTestVoice one_window;
  one_window.lf0_windows = 1;
  HmmTestVoice unvoiced;
  unvoiced.lf0_msd = false;
  HmmTestVoice no_pdfs;
  no_pdfs.bap_without_pdfs = true;
  // Each two-voice mismatch pairs a default voice with one that differs in a single setting, so a
  // refusal can be traced to that setting. The last two cases use voices that fit and vary only
  // the number of ratios.
  const Case cases[] = {
      {"vector lengths differ", {HmmTestVoice(), longer_mgc}, "MGC", 2},
      {"window counts differ", {HmmTestVoice(), one_window}, "LF0", 2},
      {"voicing differs", {HmmTestVoice(), unvoiced}, "LF0", 2},
      {"a voice without PDFs", {HmmTestVoice(), no_pdfs}, "BAP", 2},
      {"a stream a voice lacks", {HmmTestVoice()}, "VIB", 1},
      {"fewer ratios than voices", {HmmTestVoice(), HmmTestVoice()}, "MGC", 1},
      {"more ratios than voices", {HmmTestVoice()}, "MGC", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HmmVoiceSet& voices = Load(c.voices);
    GlobalInterpolationRatio ratios;
    // The parentheses matter: they give c.ratios entries of 1.0, whereas braces would ask for a
    // list holding the two numbers themselves.
    ratios.SetGlobalRatio(std::vector<double>(c.ratios, 1.0));
    PdfSequenceInfoGenerator timing(HmmTestVoice::STATES);
    PdfSequenceInfoGenerator states(HmmTestVoice::STATES);
    TaskManager pool;
    // Declared after the ratios, info generators and pool it is given, so it is destroyed before
    // them.
    HmmStreamParameterGenerator generator(voices, analyzer_, ratios);
    EXPECT_FALSE(generator.CreateStructure(c.stream, config_, pool, timing, states));
    EXPECT_EQ(generator.GetVectorLength(), 0u);
    dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.GetPosition(); },
                                                      "HmmStreamParameterGenerator::GetPosition() Not constructed.");
    EXPECT_FALSE(generator.Open(Label(1)));
  }
  // A set without voices has no stream to take a layout from and is refused as well, here with one
  // info generator passed for both arguments.
  const HmmVoiceSet empty;
  GlobalInterpolationRatio ratios;
  PdfSequenceInfoGenerator states(HmmTestVoice::STATES);
  TaskManager pool;
  HmmStreamParameterGenerator generator(empty, analyzer_, ratios);
  EXPECT_FALSE(generator.CreateStructure("MGC", config_, pool, states, states));
}

// BAP takes no changes, and a voicing threshold exists for LF0 but not for MGC. The two refusals
// differ in kind: a missing changer throws, while a missing threshold is reported by returning
// false.
TEST_F(HmmStreamParameterGeneratorTest, ChangersAndVoicingBelongToTheirStreams) {
  const auto synthesizer = Build({HmmTestVoice()});
  HmmStreamParameterGenerator& bap = *synthesizer->GetStreamGenerator("BAP");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { bap.SetChange(0, 1.0); },
                                                    "HmmStreamParameterGenerator::SetChagne() Not constructed.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { bap.GetChange(0); },
                                                    "HmmStreamParameterGenerator::GetChange() Not constructed.");
  double threshold = -1;
  HmmStreamParameterGenerator& mgc = *synthesizer->GetStreamGenerator("MGC");
  EXPECT_FALSE(mgc.SetVuvThreshold(0.3));
  EXPECT_FALSE(mgc.GetVuvThreshold(&threshold));
  HmmStreamParameterGenerator& log_f0 = *synthesizer->GetStreamGenerator("LF0");
  EXPECT_TRUE(log_f0.GetVuvThreshold(&threshold));
  EXPECT_EQ(threshold, 0.5);
  // An excessive threshold is accepted and held to 1.0 instead of being refused, so true does not
  // mean that the value was stored as given.
  EXPECT_TRUE(log_f0.SetVuvThreshold(1.7));
  EXPECT_TRUE(log_f0.GetVuvThreshold(&threshold));
  EXPECT_EQ(threshold, 1.0);
  dwtest::ExpectThrowWithText<std::invalid_argument>(
      [&] { log_f0.GetVuvThreshold(nullptr); }, "HmmStreamParameterGenerator::GetVuvThreshold() nullptr pointer.");
}

TEST_F(HmmStreamParameterGeneratorTest, ChangesStayWithinTheStreamLimits) {
  HmmTestVoice voice;
  voice.stream_type = "MGC,LF0,BAP,VIB";
  // The first and last states are unvoiced: their voiced weight is 0 and their mean is a huge
  // negative number. Both must come back as SYNTHESIZER_NO_DATA, and a change must not turn them
  // into real pitches.
  voice.log_f0 = {-1e10f, 5.0f, 5.0f, 5.0f, -1e10f};
  voice.voiced = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const auto synthesizer = Build({voice});
  const AnalyzedLabel label = Label(1);
  ASSERT_TRUE(synthesizer->Open(label));
  struct Case {
    const char* name;
    std::string stream;
    std::size_t dimension;
    double change;
    std::vector<double> expected;  // dimension's value per state
  };
  const double none = SYNTHESIZER_NO_DATA;
  // Changes to MGC and LF0 are added, those to VIB multiplied. A shift of 0.5 turns log F0 5.0
  // into 5.5, while 100 would give 105 and stops at LN_20000. A factor of 0 brings the vibrato
  // amplitude to 0, but its frequency stops at 2.
  const Case cases[] = {
      {"c0 raised to its top", "MGC", 0, 100.0, {10, 10, 10, 10, 10}},
      {"c0 lowered to its floor", "MGC", 0, -100.0, {-5, -5, -5, -5, -5}},
      {"log F0 raised, undefined values kept", "LF0", 0, 100.0, {none, LN_20000, LN_20000, LN_20000, none}},
      {"log F0 lowered", "LF0", 0, -100.0, {none, LN_20, LN_20, LN_20, none}},
      {"log F0 shifted inside", "LF0", 0, 0.5, {none, 5.5, 5.5, 5.5, none}},
      {"vibrato amplitude scaled to its top", "VIB", 0, 100.0, {400, 400, 400, 400, 400}},
      {"vibrato amplitude scaled to 0", "VIB", 0, 0.0, {0, 0, 0, 0, 0}},
      {"vibrato frequency scaled to its top", "VIB", 1, 100.0, {10, 10, 10, 10, 10}},
      {"vibrato frequency scaled to its floor", "VIB", 1, 0.0, {2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmStreamParameterGenerator& generator = *synthesizer->GetStreamGenerator(c.stream);
    // All cases share one open synthesizer, so its caches are released before each new change is
    // set.
    synthesizer->ReleaseCache();
    generator.SetChange(c.dimension, c.change);
    // The change reads back as requested, even 100; the limits act on the resulting parameters,
    // not on the stored change.
    EXPECT_EQ(generator.GetChange(c.dimension), c.change);
    std::vector<double> values;
    ASSERT_TRUE(generator.GetStateParameters(c.dimension, values));
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t s = 0; s < values.size(); ++s) EXPECT_NEAR(values[s], c.expected[s], 1e-9) << s;
    // Back to the neutral value, 1 for a factor and 0 for an offset, so a change to dimension 0
    // cannot linger while dimension 1 is tested.
    generator.SetChange(c.dimension, c.stream == "VIB" ? 1.0 : 0.0);
  }
}

TEST_F(HmmStreamParameterGeneratorTest, StateParametersCoverEveryStateOfTheLabel) {
  const auto synthesizer = Build({HmmTestVoice()});
  HmmStreamParameterGenerator& log_f0 = *synthesizer->GetStreamGenerator("LF0");
  std::vector<double> values{1.0};
  // With no label open the call succeeds and empties the vector, even for index 9. The range check
  // at the end of this test applies once a label is open.
  EXPECT_TRUE(log_f0.GetStateParameters(9, values));
  EXPECT_TRUE(values.empty());

  ASSERT_TRUE(synthesizer->Open(Label(2)));
  GeneratedParameters<double> frame(3, 1);
  ASSERT_EQ(log_f0.Read(3, frame), 3u);
  // Means 3, precisions 3 and the voiced weight per PDF: index 6 is the last.
  ASSERT_TRUE(log_f0.GetStateParameters(6, values));
  EXPECT_EQ(values, std::vector<double>(2 * HmmTestVoice::STATES, 1.0));
  // Fetching state parameters leaves the read position where the three frames put it.
  EXPECT_EQ(log_f0.GetPosition(), 3u);
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { log_f0.GetStateParameters(7, values); },
      "HmmStreamParameterGenerator::GetPhonemeParameters() Failed. Index is out of range.");
}

TEST_F(HmmStreamParameterGeneratorTest, VoiceModificationsApplyToTheirPhonemesWhenOn) {
  HmmTestVoice voice;
  voice.stream_lines = {"USE_VOICE_MODIFICATION[LF0][2][][][MEAN][ADD]:*-a+*,0.5"};
  Load({voice});
  // The pattern asks for "a" in the centre. The second phoneme has "a" only as its left neighbour,
  // so it must keep 5.0 while the first gets 5.0 + 0.5 = 5.5.
  const AnalyzedLabel label = dwtest::AnalyzedLabelOf(analyzer_, {"xx-a+i", "a-i+xx"});
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    SynthesisConfiguration config;
    config.PARAMETER_MODIFICATION = on;
    // Both rounds build from the same loaded voice, which leaves the configuration switch as the
    // only difference.
    HmmSynthesizer synthesizer(manager_, analyzer_);
    ASSERT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_SUCCESS);
    ASSERT_TRUE(synthesizer.Open(label));
    std::vector<double> values;
    ASSERT_TRUE(synthesizer.GetStreamGenerator("LF0")->GetStateParameters(0, values));
    std::vector<double> expected(2 * HmmTestVoice::STATES, 5.0);
    if (on) std::fill(expected.begin(), expected.begin() + HmmTestVoice::STATES, 5.5);
    EXPECT_EQ(values, expected);
  }
}

TEST_F(HmmStreamParameterGeneratorTest, LimitationClampsToTheMixedRangesOfTheVoicesThatHaveThem) {
  config_.PARAMETER_LIMITATION = true;
  HmmTestVoice high;
  high.log_f0.assign(HmmTestVoice::STATES, 9.0f);
  HmmTestVoice low_ranged = high;
  low_ranged.log_f0.assign(HmmTestVoice::STATES, 1.0f);
  low_ranged.lf0_range = {4.0f, 4.5f};
  HmmTestVoice ranged = high;
  ranged.lf0_range = {4.2f, 4.9f};
  struct Case {
    const char* name;
    std::vector<HmmTestVoice> voices;
    double expected;
  };
  // The first voice supplies the pitch, but the ranges of both count equally. With ranged first,
  // 9.0 is cut to (4.9 + 4.5) / 2 = 4.7; with low_ranged first, 1.0 is lifted to (4.0 + 4.2) / 2 =
  // 4.1. A voice without a range is left out of the mean, so the last case stops at 4.9.
  const Case cases[] = {
      {"no voice declares a range", {high, high}, 9.0},
      {"both ranges mixed, above", {ranged, low_ranged}, (4.5 + 4.9) / 2},
      {"both ranges mixed, below", {low_ranged, ranged}, (4.0 + 4.2) / 2},
      {"only the second voice's range", {high, ranged}, 4.9},
  };
  // Stage count of the same two voices under a default configuration, the yardstick for the case
  // without ranges. It cannot use config_, where limitation is already on.
  const std::size_t unlimited = [&] {
    HmmVoiceSetManager manager;
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet({high, high}));
    EXPECT_TRUE(manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    HmmSynthesizer synthesizer(manager, analyzer_);
    SynthesisConfiguration config;
    EXPECT_EQ(synthesizer.CreateStructure(config), StatusCode::CODE_SUCCESS);
    return synthesizer.GetNumStages();
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmVoiceSetManager manager;
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet(c.voices));
    ASSERT_TRUE(manager.AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    HmmSynthesizer synthesizer(manager, analyzer_);
    ASSERT_EQ(synthesizer.CreateStructure(config_), StatusCode::CODE_SUCCESS);
    // Picks out the case without ranges: asking for limitation must then add no stage. Comparing
    // doubles exactly works because both sides come from the same literal.
    if (c.expected == 9.0) {
      EXPECT_EQ(synthesizer.GetNumStages(), unlimited);
    }
    const AnalyzedLabel label = Label(1);
    ASSERT_TRUE(synthesizer.Open(label));
    const std::vector<double> log_f0 = dwtest::ReadToEnd(*synthesizer.GetStreamGenerator("LF0"), 1);
    // One phoneme gives two frames per state, ten in all.
    ASSERT_EQ(log_f0.size(), 2 * HmmTestVoice::STATES);
    // The ranges are stored as floats, and 4.9f is off by up to about 2.4e-7, hence a wider
    // tolerance than for the state values above.
    for (const double value : log_f0) EXPECT_NEAR(value, c.expected, 1e-6);
  }
}

}  // namespace
}  // namespace dwsinger2
