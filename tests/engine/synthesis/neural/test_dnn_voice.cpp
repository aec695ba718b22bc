/*
 * Checks how DnnVoice turns a voice record into settings, networks and a model manager, and which
 * records it refuses. Two routes lead into the voice: Fill passes a map of settings through a
 * builder, while Load sends the bytes of a whole record through a stream and so also reaches the
 * runtime and the networks. Both act on the one voice the fixture holds, so the table tests refill
 * the same object case after case. Whole records come from FittingVoice and LibraryVoice, which
 * are built to load and which tests then alter.
 */
#include "engine/synthesis/neural/dw_dnn_voice.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/score/dw_label_format.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_test_voice_writer.h"

namespace dwsinger2 {
namespace {

using Settings = std::map<std::string, std::string>;
using Codes = std::vector<std::vector<double>>;
using Values = std::vector<double>;
// Stands for a network or label compiler that belongs to no language; JA and EN below mark those
// that a voice holds per language.
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode IO = StatusCode::CODE_IO_ERROR;
constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;
using dwtest::TestVoiceWriter;

class DnnVoiceTest : public ::testing::Test {
 protected:
  // Settings reach the builder in key order, since std::map sorts them, whatever order a case
  // writes them in. voice_ carries over from the previous call.
  StatusCode Fill(const Settings& settings, dwtest::DnnVoiceBuilder builder = {}) {
    for (const auto& [key, value] : settings) builder.Set(key, value);
    return builder.Fill(voice_);
  }

  // Loads the voice record from a plain body; `rest` receives what the voice left unread.
  StatusCode Load(const std::string& body, unsigned hardware_threads = 2, std::string* rest = nullptr) {
    ConverterFromStringToInputStream stream(body);
    const StatusCode status = voice_.Load(stream, {dwtest::TEST_LIBRARY_DIR}, hardware_threads);
    if (rest != nullptr) {
      rest->clear();
      unsigned char byte = 0;
      while (stream.Read(&byte, 1) == 1) rest->push_back(static_cast<char>(byte));
    }
    return status;
  }

  // Must stay ahead of voice_, which is constructed from it: members are built in order of
  // declaration and destroyed in reverse.
  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  DnnVoice voice_{analyzer_};
};

// An onnxruntime voice whose networks fit: FFNN takes phoneme and state context (2 + 1), CNN1 the frame
// context and FFNN's output (1 + 2), CNN2 that and CNN1's output (3 + 2); CNN1 and CNN2 give the 3 features.
TestVoiceWriter FittingVoice() {
  TestVoiceWriter voice;
  // The last number of a Network call is the segment length. Both CNNs take 2 frames, so a case
  // can raise CNN_MIN_FRAMES to 2 and still fit. The 3 features are CNN1's 2 outputs plus CNN2's
  // 1.
  voice.Set("PHONEME_CONTEXT_DIMENSIONS", "2")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("ACOUSTIC_FEATURES", "LF0,MGC")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,1")
      .Compiler(FFNN, NONE, "Phone_Duration MIN=0 MAX=1\n")
      .Network(FFNN, NONE, 3, 2, 1)
      .Network(CNN1, NONE, 3, 2, 2)
      .Network(CNN2, NONE, 5, 1, 2);
  return voice;
}

// A voice over the test model library, its networks described to fit.
TestVoiceWriter LibraryVoice(const std::string& library) {
  // The sizes chain as follows: FFNN takes the 1 phoneme context value, CNN1 takes FFNN's 1
  // output, CNN2 takes CNN1's input and output (1 + 1 = 2), and the two CNN outputs make up the 2
  // MGC values.
  TestVoiceWriter voice;
  voice.Set("RUNTIME_TYPE", "dynamic_library")
      .Set("LIBRARY_NAME", library)
      .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
      .Set("ACOUSTIC_FEATURES", "MGC")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2");
  for (const char* name : {"FFNN", "CNN1", "CNN2"}) {
    voice.Set(std::string(name) + "_NUM_INPUT_DIMENSIONS", name == std::string("CNN2") ? "2" : "1")
        .Set(std::string(name) + "_NUM_OUTPUT_DIMENSIONS", "1")
        .Set(std::string(name) + "_SEGMENT_LENGTH", "1");
  }
  return voice;
}

TEST_F(DnnVoiceTest, AVoiceRecordWithoutSettingsGivesTheDefaults) {
  ASSERT_EQ(Fill({}), OK);
  EXPECT_EQ(voice_.GetSamplingFrequency(), 48000u);
  EXPECT_EQ(voice_.GetFramePeriod(), 240u);
  EXPECT_EQ(voice_.GetNumStates(), 5u);
  EXPECT_EQ(voice_.GetCnnMinFrames(), 1u);
  EXPECT_EQ(voice_.GetBapShiftBeginIndex(), 2u);
  EXPECT_EQ(voice_.GetBapShiftEndIndex(), 11u);
  EXPECT_TRUE(voice_.GetSpeakerCode().empty());
  // The list holds one emotion whose code has no values; it is not an empty list. That is why the
  // count is 1 and alpha and its bounds hold one value each.
  EXPECT_EQ(voice_.GetEmotionCodeList(), Codes{{}});
  EXPECT_EQ(voice_.GetNumEmotions(), 1u);
  EXPECT_TRUE(voice_.GetTimbreCodeList().empty());
  EXPECT_TRUE(voice_.GetSpeedRatio().empty());
  EXPECT_EQ(voice_.GetAlpha(), Values{0.55});
  EXPECT_EQ(voice_.GetMinAlpha(), Values{0.5});
  // Written as a sum because EXPECT_EQ compares doubles exactly: 0.55 + 0.05 in binary need not
  // give the same last bit as the literal 0.6.
  EXPECT_EQ(voice_.GetMaxAlpha(), Values{0.55 + 0.05});
  EXPECT_EQ(voice_.GetDefaultInterpolationRatio(), Values{1.0});
  EXPECT_EQ(voice_.GetDurEmotionCodeList(), Codes{{}});
  EXPECT_EQ(voice_.GetNoiseGateType(), DnnVoice::NoiseGateType::NONE);
  EXPECT_EQ(voice_.GetExcitationType(), ExcitationType::MIXED);
  EXPECT_EQ(voice_.GetDurExtensionType(), DurationExtensionType::ALL_STATE_DIST_WITH_BUG);
  EXPECT_FALSE(voice_.IsInputEditableParameterTypeEdited());
  EXPECT_FALSE(voice_.GetFirstHarmonicSuppression().IsValid());
  EXPECT_FALSE(voice_.GetCompressor().IsValid());
  EXPECT_EQ(voice_.GetHmmDurCode(AnalysisLanguage::JAPANESE), voice_.GetEmotionCodeList());
}

TEST_F(DnnVoiceTest, ReadsSettingsByTheirRules) {
  struct Case {
    const char* name;
    Settings settings;
    std::function<void(const DnnVoice&)> check;
  };
  // Some rules by number: a given TUNE of 0.9 with a maximum of 0.5 becomes 0.5, yet an unset tune
  // stays 0.0 although the minimum is 0.2. Speed ratios 0 and 1000 end at 0.01 and 100. Codes
  // shorter than their dimensions are filled with zeros, so 0.5 in three dimensions becomes 0.5,
  // 0, 0. A single speed ratio of 2 with three emotions is repeated as 2, 2, 2.
  const Case cases[] = {
      {"a default is not clamped", {{"MIN_TUNE", "0.2"}}, [](const DnnVoice& v) { EXPECT_EQ(v.GetTune(), 0.0); }},
      {"tune clamped to max tune", {{"TUNE", "0.9"}, {"MAX_TUNE", "0.5"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetTune(), 0.5); }},
      {"pitch reproducibility defaults to its maximum", {{"MAX_PITCH_REPRODUCIBILITY", "0.7"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetPitchReproducibility(), 0.7); }},
      {"speed ratios clamped", {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"AVAILABLE_EMOTION_INDICES", "0,1"},
                                {"SPEED_RATIO", "0,1000"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetSpeedRatio(), (Values{0.01, 100})); }},
      {"one speed ratio for all", {{"EMOTION_CODE", "1;0.5;0"}, {"EMOTION_CONTEXT_DIMENSIONS", "1"},
                                   {"SPEED_RATIO", "2"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetSpeedRatio(), (Values{2, 2, 2})); }},
      {"speaker indices", {{"SPEAKER_CONTEXT_DIMENSIONS", "3"}, {"SPEAKER_INDEX", "0,2"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetSpeakerCode(), (Values{1, 0, 1})); }},
      {"speaker code padded", {{"SPEAKER_CONTEXT_DIMENSIONS", "3"}, {"SPEAKER_CODE", "0.5"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetSpeakerCode(), (Values{0.5, 0, 0})); }},
      {"speaker dimensions without code", {{"SPEAKER_CONTEXT_DIMENSIONS", "2"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetSpeakerCode(), (Values{0, 0})); }},
      {"timbres as identity rows", {{"TIMBRE_CONTEXT_DIMENSIONS", "2"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetTimbreCodeList(), (Codes{{1, 0}, {0, 1}})); }},
      {"timbre codes padded", {{"TIMBRE_CONTEXT_DIMENSIONS", "2"}, {"TIMBRE_CODE", "0.5;0,1"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetTimbreCodeList(), (Codes{{0.5, 0}, {0, 1}})); }},
      {"emotion codes padded", {{"EMOTION_CONTEXT_DIMENSIONS", "4"}, {"EMOTION_CODE", "1,0;0,1"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetEmotionCodeList(), (Codes{{1, 0, 0, 0}, {0, 1, 0, 0}})); }},
      {"emotion indices", {{"EMOTION_CONTEXT_DIMENSIONS", "4"}, {"AVAILABLE_EMOTION_INDICES", "1,3"}},
       [](const DnnVoice& v) {
         EXPECT_EQ(v.GetEmotionCodeList(), (Codes{{0, 1, 0, 0}, {0, 0, 0, 1}}));
         // Without a setting, the first emotion gets the whole weight and the others none.
         EXPECT_EQ(v.GetDefaultInterpolationRatio(), (Values{1, 0}));
       }},
      {"emotion dimensions under their old name", {{"ID_CONTEXT_DIMENSIONS", "2"}, {"EMOTION_CODE", "1"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetEmotionCodeList(), (Codes{{1, 0}})); }},
      {"one alpha for three emotions", {{"EMOTION_CODE", "1;2;3"}, {"EMOTION_CONTEXT_DIMENSIONS", "1"},
                                        {"ALPHA", "0.4"}},
       [](const DnnVoice& v) {
         EXPECT_EQ(v.GetAlpha(), (Values{0.4, 0.4, 0.4}));
         EXPECT_EQ(v.GetMinAlpha(), (Values{0.4 - 0.05, 0.4 - 0.05, 0.4 - 0.05}));
         EXPECT_EQ(v.GetMaxAlpha(), (Values{0.4 + 0.05, 0.4 + 0.05, 0.4 + 0.05}));
       }},
      {"alpha bounds listed after alpha win", {{"ALPHA", "0.4"}, {"MAX_ALPHA", "0.7"}},
       [](const DnnVoice& v) {
         // The two bounds are independent: MIN_ALPHA is absent and still follows alpha, while the
         // given 0.7 replaces the derived 0.4 + 0.05.
         EXPECT_EQ(v.GetMinAlpha(), Values{0.4 - 0.05});
         EXPECT_EQ(v.GetMaxAlpha(), Values{0.7});
       }},
      {"default ratios clamped", {{"EMOTION_CODE", "1;2"}, {"EMOTION_CONTEXT_DIMENSIONS", "1"},
                                  {"DEFAULT_INTERPOLATION_RATIO", "-1,2"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetDefaultInterpolationRatio(), (Values{0, 1})); }},
      {"gate word lower-cased", {{"NOISE_GATE_TYPE", " C0_Threshold "}, {"NOISE_GATE_C0_THRESHOLD", "4.5"}},
       [](const DnnVoice& v) {
         EXPECT_EQ(v.GetNoiseGateType(), DnnVoice::NoiseGateType::C0_THRESHOLD);
         EXPECT_EQ(v.GetNoiseGateC0Threshold(), 4.5);
       }},
      {"unknown excitation word ignored", {{"EXCITATION_TYPE", "Simple"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetExcitationType(), ExcitationType::MIXED); }},
      {"mlsa-filter-based excitation", {{"EXCITATION_TYPE", "MLSA_Filter_Based"}},
       [](const DnnVoice& v) { EXPECT_EQ(v.GetExcitationType(), ExcitationType::MLSA_FILTER_BASED_MIXED); }},
      {"languages and their duration codes", {{"LANGUAGE", "ja_JP, en_US"}, {"ja_JP_HMM_DUR_CODE", "0.5,0.5;1,0"}},
       [](const DnnVoice& v) {
         EXPECT_EQ(v.GetLanguages(), (std::vector{AnalysisLanguage::JAPANESE, AnalysisLanguage::ENGLISH}));
         EXPECT_EQ(v.GetHmmDurCode(AnalysisLanguage::JAPANESE), (Codes{{0.5, 0.5}, {1, 0}}));
         // English is listed without a code and gets one row holding 1.0. Korean is not listed at
         // all, and there the lookup falls back to the emotion codes.
         EXPECT_EQ(v.GetHmmDurCode(AnalysisLanguage::ENGLISH), Codes{{1.0}});
         EXPECT_EQ(v.GetHmmDurCode(AnalysisLanguage::KOREAN), v.GetEmotionCodeList());
       }},
      {"per-style tables", {{"HUSKY_SHIFT", "1,2"}, {"MGC_SHIFT", "1,2;3,4"}, {"DUR_EMOTION_CODE", "1,0;0,1"},
                            {"DUR_SPEAKER_CODE", "0.5,0.25"}},
       [](const DnnVoice& v) {
         // HUSKY_SHIFT holds one value per row, so its commas part rows; in MGC_SHIFT the
         // semicolons do, and a row may hold several values.
         EXPECT_EQ(v.GetHuskyShift(), (Codes{{1}, {2}}));
         EXPECT_EQ(v.GetMgcShift(), (Codes{{1, 2}, {3, 4}}));
         EXPECT_EQ(v.GetDurEmotionCodeList(), (Codes{{1, 0}, {0, 1}}));
         EXPECT_EQ(v.GetDurSpeakerCode(), (Values{0.5, 0.25}));
       }},
      {"first harmonic suppression bounded", {{"FIRST_HARMONIC_SUPPRESSION_FACTOR", "-3"},
                                              {"FIRST_HARMONIC_SUPPRESSION_MARGIN", "-1"}},
       [](const DnnVoice& v) {
         EXPECT_TRUE(v.GetFirstHarmonicSuppression().IsValid());
         EXPECT_EQ(v.GetFirstHarmonicSuppression().GetFactor(), 0.0);
         EXPECT_EQ(v.GetFirstHarmonicSuppression().GetMargin(), 0.0);
         EXPECT_EQ(v.GetFirstHarmonicSuppression().GetThreshold(), 25.0);
       }},
      {"compressor", {{"COMPRESSOR_RATE", "0.5"}},
       [](const DnnVoice& v) { EXPECT_TRUE(v.GetCompressor().IsValid()); }},
      {"duration rules", {{"DUR_MODIFICATION", " [0-][MEAN][ADD]:*,1 ; [-][VARIANCE][CEIL]:*,2"},
                          {"PDUR_MODIFICATION", "[0][MEAN][MULTIPLY]:*,2"}},
       [](const DnnVoice& v) {
         EXPECT_EQ(v.GetDurationModifiers().size(), 2u);
         EXPECT_EQ(v.GetPhonemeDurationModifiers().size(), 1u);
       }},
      {"words of the input and extension types", {{"INPUT_EDITABLE_PARAMETER_TYPE", "Edited"},
                                                  {"DUR_EXTENSION_TYPE", "ONE_STATE_DIST"}},
       [](const DnnVoice& v) {
         EXPECT_TRUE(v.IsInputEditableParameterTypeEdited());
         EXPECT_EQ(v.GetDurExtensionType(), DurationExtensionType::ONE_STATE_DIST);
       }},
      {"acoustic feature ranges", {{"ACOUSTIC_FEATURES", "LF0, MGC,BAP"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "2,60,5"}},
       [](const DnnVoice& v) {
         // Ranges are half-open and follow the running sum of the dimensions 2, 60 and 5: LF0
         // takes 0 to 2, MGC 2 to 62 and BAP 62 to 67.
         EXPECT_EQ(v.GetBeginAndEndIndexOfAcousticFeature("MGC"), std::make_pair(2ul, 62ul));
         EXPECT_EQ(v.GetBeginAndEndIndexOfAcousticFeature("BAP"), std::make_pair(62ul, 67ul));
         EXPECT_EQ(v.GetBeginAndEndIndexOfAcousticFeature("mgc"), std::make_pair(0ul, 0ul));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Fill(c.settings), OK);
    c.check(voice_);
  }
}

TEST_F(DnnVoiceTest, RefusesSettingsThatBreakARule) {
  struct Case {
    const char* name;
    Settings settings;
  };
  // A few limits by number: with 3 speaker dimensions the indices are 0 to 2, so 3 is refused;
  // with 2 states a rule may name 0 or 1, so [2] is refused. Emotion dimensions without codes or
  // indices are refused too, although timbre dimensions alone give identity rows and speaker
  // dimensions alone give zeros.
  const Case cases[] = {
      {"speed ratios not one per emotion", {{"EMOTION_CODE", "1;2;3"}, {"EMOTION_CONTEXT_DIMENSIONS", "1"},
                                            {"SPEED_RATIO", "1,2"}}},
      {"more speed ratios than emotions", {{"SPEED_RATIO", "1,2"}}},
      {"speaker index beyond its dimensions", {{"SPEAKER_CONTEXT_DIMENSIONS", "3"}, {"SPEAKER_INDEX", "3"}}},
      {"speaker code longer than its dimensions", {{"SPEAKER_CONTEXT_DIMENSIONS", "1"}, {"SPEAKER_CODE", "1,0"}}},
      {"emotion code longer than its dimensions", {{"EMOTION_CONTEXT_DIMENSIONS", "1"}, {"EMOTION_CODE", "1,0"}}},
      {"emotion codes without emotion inputs", {{"EMOTION_CODE", "1"}}},
      {"emotion index beyond its dimensions", {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"AVAILABLE_EMOTION_INDICES", "2"}}},
      {"emotion inputs but no emotion", {{"EMOTION_CONTEXT_DIMENSIONS", "2"}}},
      {"timbre code longer than its dimensions", {{"TIMBRE_CONTEXT_DIMENSIONS", "1"}, {"TIMBRE_CODE", "1,0"}}},
      {"speaker dimensions beyond the limit", {{"SPEAKER_CONTEXT_DIMENSIONS", "4097"}}},
      {"emotion dimensions beyond the limit", {{"EMOTION_CONTEXT_DIMENSIONS", "4097"}, {"EMOTION_CODE", "1"}}},
      {"timbre dimensions beyond the limit", {{"TIMBRE_CONTEXT_DIMENSIONS", "100000"}}},
      {"duration emotion rows of unequal length", {{"DUR_EMOTION_CODE", "1,0;1"}}},
      {"mgc rows of unequal length", {{"MGC_MULTIPLY", "1;1,2"}}},
      {"feature dimensions not matching the names", {{"ACOUSTIC_FEATURES", "LF0,MGC"},
                                                     {"ACOUSTIC_FEATURE_DIMENSIONS", "2"}}},
      {"alphas not one per emotion", {{"EMOTION_CODE", "1;2;3"}, {"EMOTION_CONTEXT_DIMENSIONS", "1"},
                                      {"MIN_ALPHA", "0.1,0.2"}}},
      {"default ratios not one per emotion", {{"DEFAULT_INTERPOLATION_RATIO", "1,0"}}},
      {"refused duration rule", {{"DUR_MODIFICATION", "[0][MEAN][ADD]"}}},
      {"duration rule beyond the states", {{"NUM_STATES", "2"}, {"DUR_MODIFICATION", "[2][VARIANCE][ADD]:*,1"}}},
      {"unknown input type", {{"INPUT_EDITABLE_PARAMETER_TYPE", "raw"}}},
      {"unknown extension type", {{"DUR_EXTENSION_TYPE", "spread"}}},
      {"CNN_MIN_FRAMES 0", {{"CNN_MIN_FRAMES", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fill(c.settings), IO);
    // A refused voice is left cleared.
    EXPECT_EQ(voice_.GetDnnManager(), nullptr);
    EXPECT_TRUE(voice_.GetDurationModifiers().empty());
  }
}

TEST_F(DnnVoiceTest, LoadsAnOnnxRuntimeVoiceAndStopsAfterItsRecords) {
  std::string rest;
  // The voice must read up to the end of its own records and not a byte further, or whatever is
  // read next from the same stream would start in the wrong place.
  ASSERT_EQ(Load(FittingVoice().Record() + "after", 2, &rest), OK);
  EXPECT_EQ(rest, "after");
  ASSERT_NE(voice_.GetDnnManager(), nullptr);
  EXPECT_EQ(voice_.GetDnnManager()->GetModel(CNN2, NONE)->GetNumInputDimensions(), 5u);
  EXPECT_EQ(voice_.GetDnnManager()->GetModel(DURNN, NONE), nullptr);
  EXPECT_EQ(voice_.GetDnnManager()->GetLabelCompiler(FFNN, NONE)->GetNumDimensions(), 1u);
  voice_.Clear();
  EXPECT_EQ(voice_.GetDnnManager(), nullptr);
}

TEST_F(DnnVoiceTest, ChecksThatTheNetworksFitTogether) {
  struct Case {
    const char* name;
    std::function<void(TestVoiceWriter&)> change;
    StatusCode expected;
  };
  // The duration cases count outputs: 3 states need 3 + 3 + 2 = 8, which the network has, and 4
  // states would need 10. For 9223372036854775807 states the same sum is 2 to the power 64, which
  // wraps to 0 in 64 bits, so a plain comparison with 8 would let it through. The count of 256 is
  // refused even without a duration network.
  const Case cases[] = {
      {"fitting", [](TestVoiceWriter&) {}, OK},
      {"FFNN input not phoneme and state context", [](TestVoiceWriter& v) { v.Network(FFNN, NONE, 4, 2, 1); }, IO},
      {"CNN1 input not frame context and FFNN output", [](TestVoiceWriter& v) { v.Network(CNN1, NONE, 4, 2, 2); },
       IO},
      {"CNN2 input not CNN1's input and output", [](TestVoiceWriter& v) { v.Network(CNN2, NONE, 3, 1, 2); }, IO},
      {"features not the CNN outputs", [](TestVoiceWriter& v) { v.Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,2"); }, IO},
      {"segment not a multiple of CNN_MIN_FRAMES",
       [](TestVoiceWriter& v) { v.Set("CNN_MIN_FRAMES", "2").Network(CNN1, NONE, 3, 2, 3); }, IO},
      {"segments multiples of CNN_MIN_FRAMES", [](TestVoiceWriter& v) { v.Set("CNN_MIN_FRAMES", "2"); }, OK},
      {"context networks add their outputs",
       [](TestVoiceWriter& v) {
         // FFNN's 6 inputs are 2 phoneme values, 1 state value, 1 output of a language's own
         // context network and 2 of the common one. The language networks count once; adding both
         // would give 7.
         v.Languages({JA, EN}).Network(UNIQUE_CTXNN, JA, 2, 1, 1).Network(UNIQUE_CTXNN, EN, 2, 1, 1);
         v.Network(COMMON_CTXNN, NONE, 2, 2, 1).Network(FFNN, NONE, 6, 2, 1);
       },
       OK},
      {"context networks of different output sizes",
       [](TestVoiceWriter& v) {
         // FFNN has a single input width, here 4 = 2 + 1 + 1, which fits the Japanese network's 1
         // output but not the English one's 2.
         v.Languages({JA, EN}).Network(UNIQUE_CTXNN, JA, 2, 1, 1).Network(UNIQUE_CTXNN, EN, 2, 2, 1);
         v.Network(FFNN, NONE, 4, 2, 1);
       },
       IO},
      {"a language without its context network",
       [](TestVoiceWriter& v) { v.Languages({JA}).Network(FFNN, NONE, 3, 2, 1); }, IO},
      {"no CNN2: no check",
       [](TestVoiceWriter& v) {
         // With an empty input dimension the voice counts as having no CNN2. The chain is then
         // left unchecked, and even an FFNN of 9 inputs loads.
         v.Network(FFNN, NONE, 9, 2, 1).Set("CNN2_NUM_INPUT_DIMENSIONS", "");
       },
       OK},
      // The duration network gives S means, S variances and a phoneme pair.
      {"states the duration network gives",
       [](TestVoiceWriter& v) { v.Set("NUM_STATES", "3").Network(DURNN, NONE, 1, 8, 1); }, OK},
      {"more states than the duration network gives",
       [](TestVoiceWriter& v) { v.Set("NUM_STATES", "4").Network(DURNN, NONE, 1, 8, 1); }, IO},
      {"more states than a timing record counts", [](TestVoiceWriter& v) { v.Set("NUM_STATES", "256"); }, IO},
      {"state count far beyond any network",
       [](TestVoiceWriter& v) { v.Set("NUM_STATES", "9223372036854775807").Network(DURNN, NONE, 1, 8, 1); }, IO},
      {"timbre width beyond CNN1's input", [](TestVoiceWriter& v) { v.Set("TIMBRE_CONTEXT_DIMENSIONS", "4000"); }, IO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestVoiceWriter voice = FittingVoice();
    c.change(voice);
    EXPECT_EQ(Load(voice.Record()), c.expected);
    // The manager must be null exactly when the record is refused; a refusal that kept one would
    // fail here.
    EXPECT_EQ(voice_.GetDnnManager() == nullptr, !(c.expected == OK));
  }
}

TEST_F(DnnVoiceTest, RefusesContextWidthsTheNetworksCannotTakeBeforeSizingCodes) {
  // 4000 timbres within the record's own bound would make a 4000 x 4000 code table; CNN1 takes 3 inputs.
  const std::string record = FittingVoice().Set("TIMBRE_CONTEXT_DIMENSIONS", "4000").Record();
  // The counter starts after the record has been written, so the bytes the writer allocates are
  // not counted against the load.
  const dwtest::AllocationCounter allocations;
  EXPECT_EQ(Load(record), IO);
  // With 8-byte doubles the bound is 128,000,000 bytes, the size of the table's values alone.
  // Staying below it shows that the width was refused before the timbre rows were made.
  EXPECT_LT(allocations.Bytes(), std::size_t{4000} * 4000 * sizeof(double));
}

TEST_F(DnnVoiceTest, RefusesARecordCutShortWithAMessage) {
  const std::string record = FittingVoice().Record();
  // Capture has to start before Load, which writes the message; GetCapturedStderr both ends the
  // capture and hands over the text.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(record.substr(0, record.size() - 10)), IO);
  // A search backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with this prefix.
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Failed to load graph: ", 0), 0u);
  // The ten bytes are missing at the end of the record, yet the feature names must be gone too: a
  // failed load leaves no half-read voice.
  EXPECT_TRUE(voice_.GetAcousticFeatures().empty());
}

TEST_F(DnnVoiceTest, RefusesAnUnknownOrIncompleteRuntime) {
  EXPECT_EQ(Load(LibraryVoice("dw_model_lib").Set("RUNTIME_TYPE", "tensorflow").Record()), IO);
  EXPECT_EQ(Load(LibraryVoice("").Record()), IO);
  // The runtime's own code, the voice left cleared.
  EXPECT_EQ(Load(LibraryVoice("dw_model_lib_refuses").Record()), StatusCode::CODE_INVALID_INPUT_ERROR);
  EXPECT_EQ(voice_.GetDnnManager(), nullptr);
}

// The model library gets a count of 16 as it is, and 0 is raised to 1. The vocoder loader, in
// contrast, caps the count at 4.
TEST_F(DnnVoiceTest, HandsTheLibraryTheHardwareThreadsAtLeastOne) {
  const std::string record = LibraryVoice("dw_model_lib").Record();
  for (const auto& [threads, call] : {std::pair{16u, "Initialize(16);"}, std::pair{0u, "Initialize(1);"}}) {
    SCOPED_TRACE(threads);
    dwtest::TestLibraryLog log("dw_model_lib");
    ASSERT_EQ(Load(record, threads), OK);
    EXPECT_EQ(log.Text(), call);
    ASSERT_NE(voice_.GetDnnManager()->GetModel(FFNN, NONE), nullptr);
    // Drops the manager before log is destroyed at the end of the turn, and lets the next turn
    // start from a cleared voice.
    voice_.Clear();
  }
}

}  // namespace
}  // namespace dwsinger2
