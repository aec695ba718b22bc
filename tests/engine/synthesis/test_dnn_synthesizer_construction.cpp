#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/dw_dnn_synthesizer.h"
#include "engine/synthesis/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/dw_dnn_voice.h"
#include "engine/synthesis/dw_neural_vocoder.h"
#include "engine/synthesis/dw_synthesis_configuration.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_hmm_voice_writer.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr const char* QUESTIONS = "F-a {*-a+*}\nS-a {*-a+*}\nP-a {*-a+*}\n";

DnnVoiceBuilder WholeVoice() {
  return DnnVoiceBuilder()
      .Set("NUM_STATES", "3")
      .Set("EMOTION_CONTEXT_DIMENSIONS", "1")
      .Set("EMOTION_CODE", "1")
      .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("SAMPLING_FREQUENCY", "48000")
      .Set("FRAME_PERIOD", "240")
      .Set("ACOUSTIC_FEATURES", "LF0,MGC0,BAP0,MGC1,BAP1")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,1,1,24,4")
      .Model(FFNN, NONE, 2, 3, 400)
      .Model(CNN1, NONE, 5, 4, 400)
      .Model(CNN2, NONE, 9, 28, 400)
      .LabelCompiler(FFNN, NONE, QUESTIONS)
      .LabelCompiler(CNN1, NONE, QUESTIONS);
}

struct Rig {
  explicit Rig(const DnnVoiceBuilder& builder) {
    if (!(builder.Fill(voice) == OK)) throw std::runtime_error("Rig: the voice does not fill");
    ConverterFromStringToInputStream stream(
        dwtest::HmmVoiceWriter::Packed({dwtest::HmmVoiceWriter::TimingVoice(3, 2)}));
    const std::vector<std::vector<double>> one_voice(voice.GetNumEmotions(), {1.0});
    if (!hmm.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer, one_voice, stream))
      throw std::runtime_error("Rig: the voice set does not load");
    synthesizer = std::make_unique<DnnSynthesizer>(voice, hmm, vocoder, analyzer);
  }
  LabelAnalyzer analyzer{LabelFormat::SINGER};
  DnnVoice voice{analyzer};
  HmmVoiceSetManager hmm;
  NeuralVocoder vocoder;
  std::unique_ptr<DnnSynthesizer> synthesizer;
};

TEST(DnnSynthesizerConstructionTest, Smoke) {
  Rig rig(WholeVoice());
  const StatusCode status = rig.synthesizer->CreateStructure(SynthesisConfiguration());
  ASSERT_EQ(status, OK);
  const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  ASSERT_TRUE(rig.synthesizer->Open(label));
  GeneratedParameters<double> out(200, 240);
  const std::size_t read = rig.synthesizer->Read(200, out);
  EXPECT_GT(read, 0u);
}

}  // namespace
}  // namespace dwsinger2
