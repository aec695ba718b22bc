/*
 * Builds an in-memory neural voice for timing tests from a small set of settings. The constructor
 * passes the settings to a builder, adds a duration network with its label questions if one is
 * wanted, and fills the voice, throwing if that fails. Tests then run the voice and look at the
 * fake network behind it to see what it was given.
 */
#include "tests/engine/synthesis/neural/dnn_timing_voice.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/dw_fake_dnn_manager.h"

namespace dwtest {

using dwsinger2::AnalysisLanguage;
using dwsinger2::ModelType;

namespace {

// Values in the first entry of a code list ("1,2;3,4" has 2).
std::size_t FirstCodeWidth(const std::string& codes) {
  if (codes.empty()) return 0;
  // Without a ';' find returns npos and substr keeps the whole string, so "5,6,7" gives 3.
  const std::string first = codes.substr(0, codes.find(';'));
  return static_cast<std::size_t>(std::count(first.begin(), first.end(), ',')) + 1;
}

}  // namespace

DnnTimingVoice::DnnTimingVoice(const Settings& settings) {
  DnnVoiceBuilder builder;
  builder.Set("NUM_STATES", std::to_string(settings.states))
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("PHONEME_CONTEXT_DIMENSIONS", "2")
      .Set("DUR_EMOTION_CODE", settings.emotion_codes)
      .Set("DUR_SPEAKER_CODE", settings.speaker_code)
      .Set("RAL_CORE_PHONEMES", settings.core_phonemes)
      .Set("DUR_MODIFICATION", settings.modifications)
      .Set("SPEED_RATIO", settings.speed_ratio);
  if (settings.network) {
    // The default width is the two phoneme questions plus one entry of each code: "1,2;3,4" with
    // "5,6,7" gives 2 + 2 + 3 = 7.
    const std::size_t inputs = settings.inputs != 0 ? settings.inputs
                                                    : 2 + FirstCodeWidth(settings.emotion_codes) +
                                                          FirstCodeWidth(settings.speaker_code);
    // Three states give 2 * 3 + 2 = 8 outputs.
    const std::size_t outputs = settings.outputs != 0 ? settings.outputs : 2 * settings.states + 2;
    builder.Model(ModelType::DURNN, AnalysisLanguage::UNKNOWN, inputs, outputs, settings.segment)
        .LabelCompiler(ModelType::DURNN, AnalysisLanguage::UNKNOWN,
                       "F-k {*-k+*}\n"
                       "S-a {*-a+*}\n"
                       "P-a {*-a+*}\n"
                       "P-i {*-i+*}\n");
  }
  if (!(builder.Fill(voice_) == dwsinger2::StatusCode::CODE_SUCCESS))
    throw std::runtime_error("DnnTimingVoice: the voice does not fill");
}

FakeProcessor& DnnTimingVoice::Network() {
  // The cast is unchecked and relies on the builder having given the voice a FakeDnnManager.
  return static_cast<FakeDnnManager*>(voice_.GetDnnManager())->GetProcessor(ModelType::DURNN, AnalysisLanguage::UNKNOWN);
}

}  // namespace dwtest
