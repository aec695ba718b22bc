#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_parameter_changer_set.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "tests/support/dw_fake_dnn_manager.h"

namespace dwtest {

// Label features of one frame, one state and one phoneme question, each asking whether the phoneme is "a".
inline constexpr const char* PHONEME_A_QUESTIONS = "F-a {*-a+*}\nS-a {*-a+*}\nP-a {*-a+*}\n";

// The settings every frame-level test voice shares: three states, one emotion, one value of each context,
// 48000 Hz and 240 samples per frame.
DnnVoiceBuilder FrameVoice();

// A neural voice whose fake networks fit one another for a whole build, without languages: 48000 Hz and
// 240 samples per frame, three states, one emotion. CNN1 gives "LF0" with its voicing flag, "MGC0" and
// "BAP0"; CNN2 gives "MGC1" (24) and "BAP1" (4). Callers change or add settings before filling.
DnnVoiceBuilder WholeVoice();

// Loads a neural vocoder section that runs the suite's stand-in vocoder library (basic type, 48000 Hz,
// 240 samples per frame), each of `changes` replacing or adding a setting.
dwsinger2::StatusCode LoadNeuralVocoder(dwsinger2::NeuralVocoder& vocoder,
                                        const std::map<std::string, std::string>& changes);

// One entry of a change map that the test view shows read-only: the tests play the editing API's part.
inline dwsinger2::ParameterChangerSet<double>& Changers(
    const std::map<std::string, dwsinger2::ParameterChangerSet<double>>& map, const std::string& name) {
  return const_cast<dwsinger2::ParameterChangerSet<double>&>(map.at(name));
}

// A synthesizer over a filled voice, timed by one three-state HMM voice that takes every emotion's weight.
// The voice's questions are read in the given label format (FakeLabel::FORMAT for answers over FakeLabels).
struct WholeRig {
  explicit WholeRig(const DnnVoiceBuilder& builder, const char* format = dwsinger2::LabelFormat::SINGER);
  dwsinger2::detail::DnnSynthesizerTestView View() { return dwsinger2::detail::DnnSynthesizerTestView(*synthesizer); }
  dwsinger2::DnnSynthesizer* operator->() { return synthesizer.get(); }
  // The fake networks the builder filled the voice with.
  FakeDnnManager& Networks() { return *static_cast<FakeDnnManager*>(voice.GetDnnManager()); }

  dwsinger2::LabelAnalyzer analyzer;
  dwsinger2::DnnVoice voice{analyzer};
  dwsinger2::HmmVoiceSetManager hmm;
  dwsinger2::NeuralVocoder vocoder;
  std::unique_ptr<dwsinger2::DnnSynthesizer> synthesizer;
};

}  // namespace dwtest
