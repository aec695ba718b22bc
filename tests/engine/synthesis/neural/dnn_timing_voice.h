#pragma once

#include <cstddef>
#include <string>

#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_processor.h"

namespace dwtest {

// A neural voice in memory for the timing generators, over the labels of FakeLabel. Its context vector is
// one frame question, one state question and a phoneme context of two questions ("*-a+*", then "*-i+*");
// its duration network is a FakeProcessor, so that each output frame counts up from the frame's first input.
class DnnTimingVoice {
 public:
  struct Settings {
    std::size_t states = 3;
    std::string emotion_codes;  // DUR_EMOTION_CODE, e.g. "1,2;3,4"
    std::string speaker_code;   // DUR_SPEAKER_CODE, e.g. "5,6,7"
    std::string core_phonemes;  // RAL_CORE_PHONEMES
    std::string modifications;  // DUR_MODIFICATION
    std::string speed_ratio;    // SPEED_RATIO, one per emotion (the voice has one)
    std::size_t inputs = 0;     // network input width; 0: the phoneme context and the codes
    std::size_t outputs = 0;    // network output width; 0: 2S + 2
    std::size_t segment = 2;    // phonemes per network run
    bool network = true;        // whether the voice has a duration network
  };

  // Throws std::runtime_error when the voice does not fill.
  explicit DnnTimingVoice(const Settings& settings);

  dwsinger2::DnnVoice& Voice() { return voice_; }
  const dwsinger2::LabelAnalyzer& Analyzer() const { return analyzer_; }
  // Every run of the duration network so far.
  FakeProcessor& Network();

 private:
  dwsinger2::LabelAnalyzer analyzer_{FakeLabel::FORMAT};
  dwsinger2::DnnVoice voice_{analyzer_};
};

}  // namespace dwtest
