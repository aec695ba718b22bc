#include "tests/support/dw_melody_voice.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_score_label_data.h"
#include "engine/synthesis/neural/dw_model_type.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/support/dw_onnx_model_writer.h"
#include "tests/support/dw_test_voice_writer.h"

namespace dwtest {

namespace {

using dwsinger2::AnalysisLanguage;
using Matrix = std::vector<std::vector<float>>;

constexpr AnalysisLanguage LANGUAGE = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr std::uint64_t SEGMENT = 400;
constexpr std::uint64_t STATES = 3;

// The label features: one frame, one state and one phoneme question, all "is the phoneme a".
constexpr const char* QUESTIONS = "F-a {*-a+*}\nS-a {*-a+*}\nP-a {*-a+*}\n";
constexpr std::uint64_t CONTEXT = 3;
constexpr std::uint64_t PHONEME_CONTEXT = 1;
constexpr std::uint64_t CONTEXT_NETWORK_OUTPUTS = 2;
// The FFNN reads the context network's output, then as many values as the state and phoneme contexts.
constexpr std::uint64_t FFNN_INPUTS = CONTEXT_NETWORK_OUTPUTS + 2;
constexpr std::uint64_t FFNN_OUTPUTS = 2;
// A CNN frame: score log F0, emotion code, frame context, then the FFNN output.
constexpr std::uint64_t CNN1_INPUTS = 3 + FFNN_OUTPUTS;
// log F0, voicing flag, C0, BAP0.
constexpr std::uint64_t CNN1_OUTPUTS = 4;
constexpr std::uint64_t MGC1 = 24;
constexpr std::uint64_t BAP1 = 4;

std::string Linear(const Matrix& weights, const std::vector<float>& bias) {
  return OnnxMatMulAdd(static_cast<std::int64_t>(SEGMENT), weights, bias);
}

Matrix Zeros(std::uint64_t inputs, std::uint64_t outputs) { return Matrix(inputs, std::vector<float>(outputs, 0.0f)); }

// Every state lasts 10 frames on average, and every phoneme starts on its score time.
std::string DurationNetwork() {
  return Linear(Zeros(PHONEME_CONTEXT, 2 * STATES + 2), {10, 10, 10, 1, 1, 1, 0, 1});
}

// Log F0 copies the score's, the voicing flag is 1, C0 and BAP0 are constants.
std::string Cnn1() {
  Matrix weights = Zeros(CNN1_INPUTS, CNN1_OUTPUTS);
  weights[0][0] = 1.0f;
  return Linear(weights, {0.0f, 1.0f, 0.5f, -0.3f});
}

// A spectrum tilted a little by the unedited log F0, and constant band aperiodicities.
std::string Cnn2() {
  Matrix weights = Zeros(CNN1_OUTPUTS + CNN1_INPUTS, MGC1 + BAP1);
  weights[0][0] = 0.02f;
  std::vector<float> bias(MGC1 + BAP1, 0.0f);
  bias[1] = 0.1f;
  for (std::uint64_t i = 0; i < BAP1; ++i) bias[MGC1 + i] = 0.2f;
  return Linear(weights, bias);
}

// The singing label context of one phoneme; an empty note name leaves the note field unset (a rest).
dwsinger2::AnalyzedLabel::LabelLine Line(const std::string& previous, const std::string& current,
                                         const std::string& next, const std::string& note, double begin,
                                         double end) {
  dwsinger2::ScoreLabelData data;
  data.Set('p', 3, previous);
  data.Set('p', 4, current);
  data.Set('p', 5, next);
  if (!note.empty()) data.Set('e', 1, note);
  dwsinger2::AnalyzedLabel::LabelLine line;
  data.SetContextAndTime(line.context, line.time);
  line.language = LANGUAGE;
  line.time.SetBeginTime(begin);
  line.time.SetEndTime(end);
  return line;
}

std::string MelodyVoiceFile() {
  TestVoiceWriter voice;
  voice.Languages({LANGUAGE})
      .Set("MAJOR_VERSION", "1")
      .Set("MINOR_VERSION", "0")
      .Set("NUM_STATES", std::to_string(STATES))
      .Set("SAMPLING_FREQUENCY", "48000")
      .Set("FRAME_PERIOD", "240")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("PHONEME_CONTEXT_DIMENSIONS", std::to_string(PHONEME_CONTEXT))
      .Set("LF0_CONTEXT_DIMENSIONS", "1")
      .Set("EMOTION_CONTEXT_DIMENSIONS", "1")
      .Set("EMOTION_CODE", "1")
      .Set("ACOUSTIC_FEATURES", "LF0,MGC0,BAP0,MGC1,BAP1")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,1,1," + std::to_string(MGC1) + "," + std::to_string(BAP1))
      .Set("INPUT_EDITABLE_PARAMETER_TYPE", "original")
      .Set("EXCITATION_TYPE", "mixed")
      .Compiler(dwsinger2::FFNN, NONE, QUESTIONS)
      .Compiler(dwsinger2::UNIQUE_CTXNN, LANGUAGE, QUESTIONS)
      .Network(dwsinger2::UNIQUE_CTXNN, LANGUAGE, CONTEXT, CONTEXT_NETWORK_OUTPUTS, SEGMENT)
      .Network(dwsinger2::FFNN, NONE, FFNN_INPUTS, FFNN_OUTPUTS, SEGMENT)
      .Network(dwsinger2::CNN1, NONE, CNN1_INPUTS, CNN1_OUTPUTS, SEGMENT, Cnn1())
      .Network(dwsinger2::CNN2, NONE, CNN1_OUTPUTS + CNN1_INPUTS, MGC1 + BAP1, SEGMENT, Cnn2())
      .Network(dwsinger2::DURNN, NONE, PHONEME_CONTEXT, 2 * STATES + 2, SEGMENT, DurationNetwork());
  return voice.File();
}

}  // namespace

dwsinger2::AnalyzedLabel MelodyLabel() {
  dwsinger2::AnalyzedLabel label;
  label.AddLine(Line("xx", "a", "pau", "A4", 0.0, 0.75));
  label.AddLine(Line("a", "pau", "a", "", 0.75, 1.0));
  label.AddLine(Line("pau", "a", "xx", "C5", 1.0, 1.75));
  return label;
}

dwsinger2::Configuration MelodyConfiguration(std::uint64_t threads, double prefetch_seconds) {
  dwsinger2::Configuration configuration;
  dwsinger2::SetSingerConfiguration(configuration);
  const std::string prefetch = std::to_string(threads == 0 ? 0.0 : prefetch_seconds);
  configuration.Set("SYNTHESIZER_NUM_THREADS", std::to_string(threads));
  configuration.Set("SYNTHESIZER_PARAMETER_PREFETCHING_TIME", prefetch);
  configuration.Set("SYNTHESIZER_EXCITATION_PREFETCHING_TIME", prefetch);
  configuration.Set("SYNTHESIZER_VOCODER_PREFETCHING_TIME", prefetch);
  return configuration;
}

MelodyVoice::MelodyVoice() {
  const std::string path = folder_.Write("melody.voice", MelodyVoiceFile());
  const dwsinger2::StatusCode status = voice_.Load(path, {});
  if (status != dwsinger2::StatusCode::CODE_SUCCESS) {
    throw std::runtime_error(std::string("MelodyVoice: the voice does not load: ") + status.Str());
  }
}

std::unique_ptr<dwsinger2::ISynthesizer> MelodyVoice::Synthesizer(
    const dwsinger2::Configuration& configuration) const {
  std::unique_ptr<dwsinger2::ISynthesizer> synthesizer(voice_.CreateSynthesizer(configuration));
  if (!synthesizer) throw std::runtime_error("MelodyVoice: the synthesizer is not built");
  return synthesizer;
}

}  // namespace dwtest
