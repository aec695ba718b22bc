#include "tests/engine/synthesis/neural/dnn_whole_voice.h"

#include <stdexcept>
#include <string>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_hmm_voice_writer.h"

namespace dwtest {

namespace {

using dwsinger2::AnalysisLanguage;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;

}  // namespace

DnnVoiceBuilder FrameVoice() {
  return DnnVoiceBuilder()
      .Set("NUM_STATES", "3")
      .Set("EMOTION_CONTEXT_DIMENSIONS", "1")
      .Set("EMOTION_CODE", "1")
      .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("SAMPLING_FREQUENCY", "48000")
      .Set("FRAME_PERIOD", "240");
}

DnnVoiceBuilder WholeVoice() {
  using namespace dwsinger2;
  return FrameVoice()
      .Set("ACOUSTIC_FEATURES", "LF0,MGC0,BAP0,MGC1,BAP1")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,1,1,24,4")
      .Model(FFNN, NONE, 2, 3, 400)
      .Model(CNN1, NONE, 5, 4, 400)
      .Model(CNN2, NONE, 9, 28, 400)
      .LabelCompiler(FFNN, NONE, PHONEME_A_QUESTIONS)
      .LabelCompiler(CNN1, NONE, PHONEME_A_QUESTIONS);
}

dwsinger2::StatusCode LoadNeuralVocoder(dwsinger2::NeuralVocoder& vocoder,
                                        const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> settings = {{"NEURAL_VOCODER_TYPE", "1"}, {"SEGMENT_LENGTH", "100"},
                                                 {"FRAME_PERIOD", "240"},      {"SAMPLING_FREQUENCY", "48000"},
                                                 {"LIBRARY_NAME", "dw_vocoder_lib"}};
  for (const auto& [key, value] : changes) settings[key] = value;
  dwsinger2::Configuration configuration;
  for (const auto& [key, value] : settings) configuration.Set(key, value);
  dwsinger2::MemoryStream stream;
  stream << configuration;
  const std::vector<unsigned char>& bytes = stream.GetBuffer();
  dwsinger2::ConverterFromStringToInputStream input(std::string(bytes.begin(), bytes.end()));
  return vocoder.Load(input, {TEST_LIBRARY_DIR}, 2);
}

WholeRig::WholeRig(const DnnVoiceBuilder& builder, const char* format) : analyzer(format) {
  if (!(builder.Fill(voice) == dwsinger2::StatusCode::CODE_SUCCESS))
    throw std::runtime_error("WholeRig: the voice does not fill");
  dwsinger2::ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed({HmmVoiceWriter::TimingVoice(3, 2)}));
  const std::vector<std::vector<double>> one_voice(voice.GetNumEmotions(), {1.0});
  if (!hmm.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer, one_voice, stream))
    throw std::runtime_error("WholeRig: the voice set does not load");
  synthesizer = std::make_unique<dwsinger2::DnnSynthesizer>(voice, hmm, vocoder, analyzer);
}

}  // namespace dwtest
