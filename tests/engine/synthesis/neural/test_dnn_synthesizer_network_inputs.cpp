// The neural graph read over real timing: what each network is given, and the streams the first and
// second stage shape from the networks' answers. The fake networks answer input[0] + o for output o.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_label_log_f0_generator.h"
#include "engine/parameters/dw_mcep_bap_converter.h"
#include "engine/parameters/dw_mlsa_check.h"
#include "engine/parameters/dw_tuneless_controller.h"
#include "engine/score/dw_label_context_extractor.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using dwtest::FakeLabel;
using dwtest::WholeRig;
using Row = std::vector<double>;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;

// Every input segment a network of the rig's voice was given.
const std::vector<std::vector<float>>& Runs(WholeRig& rig, ModelType type, AnalysisLanguage language = NONE) {
  return rig.Networks().GetProcessor(type, language).Segments();
}

// Frame t of a segment of `width` values per frame.
Row FrameOf(const std::vector<float>& run, std::size_t width, std::size_t t) {
  if (run.size() < (t + 1) * width) return {};
  return Row(run.begin() + static_cast<std::ptrdiff_t>(t * width),
             run.begin() + static_cast<std::ptrdiff_t>((t + 1) * width));
}

// Networks see floats.
void ExpectFloatRow(const Row& actual, const Row& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(actual[i]), static_cast<float>(expected[i])) << "value " << i;
  }
}

// The phoneme's note is in the FakeLabel's next-phoneme field.
SynthesisConfiguration NoteConfiguration(const LabelAnalyzer& analyzer) {
  SynthesisConfiguration configuration;
  configuration.tone_extractor = LabelContextExtractor::Create(analyzer, "+", "");
  return configuration;
}

// Opens the built graph and reads it to its end, so that every network has run.
void OpenAndRead(WholeRig& rig, const FakeLabel& label) {
  ASSERT_TRUE(rig->Open(label));
  GeneratedParameters<double> out(200, 240);
  while (rig->Read(200, out) == 200) {
  }
}

// The frames of the opened utterance, with their timing records.
std::vector<ITimingInfoGetter::TimingInfo> Frames(WholeRig& rig) {
  std::vector<ITimingInfoGetter::TimingInfo> frames;
  for (std::size_t t = 0;; ++t) {
    const ITimingInfoGetter::TimingInfo& info = rig.View().TimingGenerator()->GetTimingInfo(t);
    if (!info.IsValid()) return frames;
    frames.push_back(info);
  }
}

// The FFNN's first run, state by state, with each state's record; empty where a state or run is missing.
struct StateInput {
  ITimingInfoGetter::TimingInfo state;
  Row input;
};
std::vector<StateInput> FfnnInputs(WholeRig& rig, std::size_t states, std::size_t width) {
  std::vector<StateInput> inputs;
  if (Runs(rig, FFNN).empty()) return inputs;
  for (std::size_t r = 0; r < states; ++r) {
    const ITimingInfoGetter::TimingInfo& state = rig.View().PdfTiming().GetTimingInfo(r);
    if (!state.IsValid()) return {};
    inputs.push_back({state, FrameOf(Runs(rig, FFNN).front(), width, r)});
  }
  return inputs;
}

// CNN1's frame context tells "a" (1, 0) from "pau" (0, 1); the FFNN compiler's the other way round, so that
// CNN2's input shows whose it is. The FFNN's state context is the state's number (2 for the first) in tenths,
// its phoneme context whether the phoneme is "a".
constexpr const char* CNN1_QUESTIONS = "F-a {*-a+*}\nF-pau {*-pau+*}\n";
constexpr const char* FFNN_QUESTIONS =
    "G-pau {*-pau+*}\nG-a {*-a+*}\nPos_C-State_in_Phone(Fw) MIN=0 MAX=10\nP-a {*-a+*}\n";

TEST(DnnSynthesizerNetworkInputsTest, CnnInputsFollowTheFrameLayout) {
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    bool score;                 // L 1: the note's log F0 first
    Row timbre;                 // the mixed timbre code
    Row emotion_and_speaker;    // the mixed emotion code and the padded speaker code
    std::size_t cnn1_inputs;
  };
  const DnnVoiceBuilder base = dwtest::WholeVoice()
                                   .Set("FRAME_CONTEXT_DIMENSIONS", "2")
                                   .LabelCompiler(FFNN, NONE, FFNN_QUESTIONS)
                                   .LabelCompiler(CNN1, NONE, CNN1_QUESTIONS);
  const Case cases[] = {
      {"every code",
       DnnVoiceBuilder(base)
           .Set("LF0_CONTEXT_DIMENSIONS", "1")
           .Set("TIMBRE_CONTEXT_DIMENSIONS", "2")
           .Set("TIMBRE_CODE", "2,4;6,8")
           .Set("EMOTION_CONTEXT_DIMENSIONS", "2")
           .Set("EMOTION_CODE", "10,20;30,40")
           .Set("SPEAKER_CONTEXT_DIMENSIONS", "3")
           .Set("SPEAKER_CODE", "0.5")
           .Model(CNN1, NONE, 13, 4, 400)
           .Model(CNN2, NONE, 17, 28, 400),
       true,
       {5, 7},
       {25, 35, 0.5, 0, 0},
       13},
      {"no codes",
       DnnVoiceBuilder(base)
           .Set("EMOTION_CONTEXT_DIMENSIONS", "0")
           .Set("EMOTION_CODE", "")
           .Model(CNN1, NONE, 5, 4, 400)
           .Model(CNN2, NONE, 9, 28, 400),
       false,
       {},
       {},
       5},
  };
  const double a4 = LabelLogF0Generator::NoteLogF0("A4");
  const double e5 = LabelLogF0Generator::NoteLogF0("E5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRig rig(c.voice, FakeLabel::FORMAT);
    // A rest between two notes; the timbres and emotions mixed a quarter and three quarters.
    const FakeLabel label({{"xx-a+A4", 0, 0.1, AnalysisLanguage::JAPANESE},
                           {"a-pau+xx", 0.1, 0.2, AnalysisLanguage::JAPANESE},
                           {"pau-a+E5", 0.2, 0.3, AnalysisLanguage::JAPANESE}});
    const SynthesisConfiguration configuration = NoteConfiguration(rig.analyzer);
    ASSERT_EQ(rig->CreateStructure(configuration), OK);
    if (c.score) {
      ASSERT_TRUE(rig->SetGlobalTimbreInterpolationRatio({0.25, 0.75}));
      ASSERT_TRUE(rig->SetGlobalInterpolationRatio({0.25, 0.75}));
    }
    OpenAndRead(rig, label);

    // The FFNN reads the state and phoneme context of each state, past the frame context.
    const std::vector<StateInput> states = FfnnInputs(rig, 9, 2);
    ASSERT_EQ(states.size(), 9u);
    for (const StateInput& s : states) {
      ExpectFloatRow(s.input, {(s.state.state + 2) / 10.0, s.state.phoneme == 1 ? 0.0 : 1.0});
    }

    const std::vector<ITimingInfoGetter::TimingInfo> frames = Frames(rig);
    ASSERT_EQ(frames.size(), 60u);
    ASSERT_FALSE(Runs(rig, CNN1).empty());
    ASSERT_FALSE(Runs(rig, CNN2).empty());
    const std::size_t cnn1_width = c.cnn1_inputs;
    double previous = a4;
    for (std::size_t t = 0; t < frames.size(); ++t) {
      SCOPED_TRACE("frame " + std::to_string(t));
      const bool rest = frames[t].phoneme == 1;
      const Row state_output{(frames[t].state + 2) / 10.0, (frames[t].state + 2) / 10.0 + 1,
                             (frames[t].state + 2) / 10.0 + 2};
      const Row cnn1 = FrameOf(Runs(rig, CNN1).front(), cnn1_width, t);
      ASSERT_EQ(cnn1.size(), cnn1_width);
      Row expected;
      if (c.score) {
        // The note's log F0, bridged over the rest by a rising line.
        if (rest) {
          EXPECT_GT(cnn1[0], previous);
          EXPECT_LT(cnn1[0], e5);
          previous = cnn1[0];
        } else {
          EXPECT_FLOAT_EQ(static_cast<float>(cnn1[0]), static_cast<float>(frames[t].phoneme == 0 ? a4 : e5));
        }
        expected.push_back(cnn1[0]);
      }
      expected.insert(expected.end(), c.timbre.begin(), c.timbre.end());
      expected.insert(expected.end(), c.emotion_and_speaker.begin(), c.emotion_and_speaker.end());
      expected.insert(expected.end(), {rest ? 0.0 : 1.0, rest ? 1.0 : 0.0});
      expected.insert(expected.end(), state_output.begin(), state_output.end());
      ExpectFloatRow(cnn1, expected);

      // CNN2: CNN1's four answers, then the same layout without a timbre code and with the FFNN
      // compiler's frame context.
      Row second{cnn1[0], cnn1[0] + 1, cnn1[0] + 2, cnn1[0] + 3};
      if (c.score) second.push_back(cnn1[0]);
      second.insert(second.end(), c.timbre.size(), 0.0);
      second.insert(second.end(), c.emotion_and_speaker.begin(), c.emotion_and_speaker.end());
      second.insert(second.end(), {rest ? 1.0 : 0.0, rest ? 0.0 : 1.0});
      second.insert(second.end(), state_output.begin(), state_output.end());
      ExpectFloatRow(FrameOf(Runs(rig, CNN2).front(), 4 + cnn1_width, t), second);
    }
  }
}

TEST(DnnSynthesizerNetworkInputsTest, EachPhonemeReachesItsLanguagesNetworkBesideTheCommonOne) {
  constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
  constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;
  // Without frame context each context network's first input is the state's number, scaled per network.
  WholeRig rig(dwtest::WholeVoice()
                   .Set("LANGUAGE", "ja_JP,en_US")
                   .Set("FRAME_CONTEXT_DIMENSIONS", "0")
                   .Model(UNIQUE_CTXNN, JA, 2, 2, 400)
                   .Model(UNIQUE_CTXNN, EN, 2, 2, 400)
                   .Model(COMMON_CTXNN, NONE, 2, 1, 400)
                   .Model(FFNN, NONE, 5, 3, 400)
                   .Model(CNN1, NONE, 4, 4, 400)
                   .Model(CNN2, NONE, 8, 28, 400)
                   .LabelCompiler(UNIQUE_CTXNN, JA, "Pos_C-State_in_Phone(Fw) MIN=0 MAX=10\nP-a {*-a+*}\n")
                   .LabelCompiler(UNIQUE_CTXNN, EN, "Pos_C-State_in_Phone(Fw) MIN=0 MAX=100\nP-a {*-a+*}\n")
                   .LabelCompiler(COMMON_CTXNN, NONE, "Pos_C-State_in_Phone(Fw) MIN=0 MAX=1000\nP-a {*-a+*}\n"),
               FakeLabel::FORMAT);
  const FakeLabel label({{"xx-a+xx", 0, 0.1, JA}, {"a-a+xx", 0.1, 0.2, EN}, {"a-a+xx", 0.2, 0.3, JA}});
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  OpenAndRead(rig, label);
  // The English phoneme's states carry the English network's scale, the others the Japanese one's.
  const std::vector<StateInput> states = FfnnInputs(rig, 9, 5);
  ASSERT_EQ(states.size(), 9u);
  for (const StateInput& state : states) {
    const double s = state.state.state + 2;
    const double own = state.state.phoneme == 1 ? s / 100 : s / 10;
    // The language network's two answers, then the common network's one.
    ASSERT_EQ(state.input.size(), 5u);
    ExpectFloatRow(Row(state.input.begin(), state.input.begin() + 3), {own, own + 1, s / 1000});
  }
}

TEST(DnnSynthesizerNetworkInputsTest, PitchTuneLandsInTheVoicesTuneRange) {
  // CNN1 answers the note's log F0 plus 1 as LF0: a flat curve, which the tuneless controller moves
  // k = min(1, -0.2 w ln 1e-4) of the way to its note for a pitch-tune weight w.
  struct Case {
    const char* name;
    const char* tune;
    double user;    // the pitch-tune change
    double weight;  // what the controller is to be given
  };
  const Case cases[] = {
      {"no tune, unscaled", "0", 0.5, 0.5},
      {"lowest", "0.2", -1.0, -1.0},
      {"middle", "0.2", 0.0, 0.2},
      {"highest", "0.2", 1.0, 1.0},
  };
  const double note = LabelLogF0Generator::NoteLogF0("A4");
  const double flat = static_cast<float>(note) + 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRig rig(dwtest::WholeVoice()
                     .Set("LF0_CONTEXT_DIMENSIONS", "1")
                     .Set("ACOUSTIC_FEATURES", "MGC0,LF0,BAP0,MGC1,BAP1")
                     .Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,1,1,24,4")
                     .Set("TUNE", c.tune)
                     .Model(CNN1, NONE, 6, 3, 400)
                     .Model(CNN2, NONE, 9, 28, 400),
                 FakeLabel::FORMAT);
    ASSERT_EQ(rig->CreateStructure(NoteConfiguration(rig.analyzer)), OK);
    dwtest::Changers(rig.View().GlobalChangers(), "PITCH_TUNE").SetChange(0, c.user);
    const FakeLabel label({{"xx-a+A4", 0, 0.5, AnalysisLanguage::JAPANESE}});
    ASSERT_TRUE(rig->Open(label));
    const double k = std::min(1.0, -0.2 * c.weight * std::log(TunelessController::DEFAULT_VARIANCE_FLOOR));
    const auto rows = dwtest::ReadRows(*rig.View().Generators().at("LF0"), 3, 1);
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& row : rows) EXPECT_NEAR(row[0], k * note + (1 - k) * flat, 1e-9);
  }
}

// The first frame of a registered stream once the whole graph is built with the configuration and opened.
Row FirstFrameOf(WholeRig& rig, const SynthesisConfiguration& configuration, const std::string& name,
                 std::size_t width) {
  if (!(rig->CreateStructure(configuration) == OK)) return {};
  const FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  if (!rig->Open(label)) return {};
  const auto rows = dwtest::ReadRows(*rig.View().Generators().at(name), 1, width);
  return rows.empty() ? Row{} : rows.front();
}

// The first frame of a node over one fixed frame.
template <typename N, typename... Arguments>
Row Reference(const Row& frame, std::size_t width, Arguments... arguments) {
  dwtest::DoubleTableNode table({frame});
  N node(table, arguments...);
  const FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  if (!node.Open(label)) return {};
  const auto rows = dwtest::ReadRows(node, 1, width);
  return rows.empty() ? Row{} : rows.front();
}

void ExpectNearRow(const Row& actual, const Row& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
}

TEST(DnnSynthesizerNetworkInputsTest, CepstralAperiodicityBecomesBandsOnlyForAVocoderOfBands) {
  // CNN1 answers BAP0 4 (huskiness -4), CNN2 answers BAP1 25 to 28.
  const Row cepstrum{4, 25, 26, 27, 28};
  const Row bands = Reference<McepBapConverter>(cepstrum, 22, McepBapConverter::LOGISTIC, 5, 0);
  ASSERT_EQ(bands.size(), 22u);
  struct Case {
    const char* excitation;
    Row expected;
  };
  const Case cases[] = {{"mlsa_filter_based", cepstrum}, {"mixed", bands}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.excitation);
    WholeRig rig(dwtest::WholeVoice().Set("EXCITATION_TYPE", c.excitation), FakeLabel::FORMAT);
    ExpectNearRow(FirstFrameOf(rig, SynthesisConfiguration(), "BAP", c.expected.size()), c.expected);
    EXPECT_EQ(rig->GetBapDimensionsForVocoder(), c.expected.size());
  }
}

TEST(DnnSynthesizerNetworkInputsTest, OnlyGivenExcitationMakesTheSpectrumSafeForTheFilter) {
  // The edited C0 3, then CNN2's answers 1 to 24: far beyond what the filter takes. Two emotions' alphas
  // 0.3 and 0.5 make the check's alpha 0.4.
  Row raw{3};
  for (int i = 1; i <= 24; ++i) raw.push_back(i);
  const Row safe = Reference<MlsaCheck>(raw, 25, std::size_t{25}, 0.4);
  ASSERT_EQ(safe.size(), 25u);
  EXPECT_NE(safe, raw);
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "given excitation" : "own excitation");
    WholeRig rig(dwtest::WholeVoice().Set("EMOTION_CODE", "1;1").Set("ALPHA", "0.3,0.5"), FakeLabel::FORMAT);
    SynthesisConfiguration configuration;
    configuration.USE_GIVEN_EXCITATION = given;
    ExpectNearRow(FirstFrameOf(rig, configuration, "MGC", 25), given ? safe : raw);
  }
}

TEST(DnnSynthesizerNetworkInputsTest, SpectrumJoinsTheEditedC0AndTheStyledRest) {
  // CNN1 answers C0 3, CNN2 the rest 1 to 24; the style tables reach its first two values.
  WholeRig rig(dwtest::WholeVoice().Set("MGC_MULTIPLY", "2,3").Set("MGC_SHIFT", "0.5,0.25"), FakeLabel::FORMAT);
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  dwtest::Changers(rig.View().GlobalChangers(), "C0").SetChange(0, 1.5);
  const FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  ASSERT_TRUE(rig->Open(label));
  Row expected{4.5, 2.5, 6.25};
  for (int i = 3; i <= 24; ++i) expected.push_back(i);
  const auto rows = dwtest::ReadRows(*rig.View().Generators().at("MGC"), 1, 25);
  ASSERT_EQ(rows.size(), 1u);
  ExpectNearRow(rows.front(), expected);
}

TEST(DnnSynthesizerNetworkInputsTest, CnnRunsInBlocksOf200WithA200FrameCrossfade) {
  // CNN1's first input is the frame's place in its phoneme, in thousandths: where each run begins.
  WholeRig rig(dwtest::WholeVoice()
                   .Set("EMOTION_CONTEXT_DIMENSIONS", "0")
                   .Set("EMOTION_CODE", "")
                   .Model(CNN1, NONE, 4, 4, 400)
                   .Model(CNN2, NONE, 8, 28, 400)
                   .LabelCompiler(CNN1, NONE, "Pos_C-Frame_in_Phone(Fw) MIN=0 MAX=1000\n"),
               FakeLabel::FORMAT);
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  const FakeLabel label({{"xx-a+xx", 0, 3.0, AnalysisLanguage::JAPANESE}});
  OpenAndRead(rig, label);
  ASSERT_EQ(Frames(rig).size(), 600u);
  // Each block of 200 frames is read with half the crossfade, 100 frames, on either side.
  std::vector<long> starts;
  for (const auto& run : Runs(rig, CNN1)) starts.push_back(std::lround(run.front() * 1000) - 1);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  EXPECT_EQ(starts, (std::vector<long>{0, 100, 300}));
}

TEST(DnnSynthesizerNetworkInputsTest, FramePeriodOfZeroIsRefusedWithoutDividingByIt) {
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "given excitation" : "own excitation");
    WholeRig rig(dwtest::WholeVoice().Set("FRAME_PERIOD", "0"));
    SynthesisConfiguration configuration;
    configuration.NUM_THREADS = 1;
    configuration.USE_GIVEN_EXCITATION = given;
    configuration.EXCITATION_PREFETCHING_TIME = 0.5;
    EXPECT_EQ(rig->CreateStructure(configuration), StatusCode::CODE_IO_ERROR);
  }
}

}  // namespace
}  // namespace dwsinger2
