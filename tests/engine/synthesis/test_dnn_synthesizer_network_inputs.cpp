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
#include "engine/score/dw_label_context_extractor.h"
#include "engine/synthesis/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/dnn_whole_voice.h"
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
  return static_cast<dwtest::FakeDnnManager*>(rig.voice.GetDnnManager())->GetProcessor(type, language).Segments();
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
    ASSERT_FALSE(Runs(rig, FFNN).empty());
    for (std::size_t r = 0; r < 9; ++r) {
      SCOPED_TRACE("state row " + std::to_string(r));
      const ITimingInfoGetter::TimingInfo& state = rig.View().PdfTiming().GetTimingInfo(r);
      ASSERT_TRUE(state.IsValid());
      ExpectFloatRow(FrameOf(Runs(rig, FFNN).front(), 2, r), {(state.state + 2) / 10.0, state.phoneme == 1 ? 0.0 : 1.0});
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

}  // namespace
}  // namespace dwsinger2
