#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwtest {

// One synthetic HMM voice for synthesizer tests, written with HmmVoiceWriter: 5 states, each stream
// with one single-leaf "*" tree per state (so every state has its own PDF), every state lasting
// `state_frames` frames. Streams are written for the names of `stream_type` only: "MGC" of
// `mgc_length` values, "LF0" with a voiced weight and 3 windows, "BAP" of 22 values, "VIB" of 2
// values (amplitude, frequency); every other stream has one window and unit variances.
struct HmmTestVoice {
  static constexpr unsigned STATES = 5;
  static constexpr unsigned BAP_LENGTH = 22;

  std::string stream_type = "MGC,LF0,BAP";
  unsigned mgc_length = 3;
  // The "MGC" stream's OPTION line ("ALPHA=0.42,GAMMA=0"); empty for none.
  std::string mgc_options;
  float c0 = 0.0f;  // "MGC" mean of dimension 0; the other dimensions are 0
  std::vector<float> log_f0 = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f};  // "LF0" static mean per state
  std::vector<float> voiced = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // "LF0" voiced weight per state
  std::vector<float> vibrato = {50.0f, 5.5f};                    // "VIB" means
  float state_frames = 2.0f;
  // Available-range models as {minimum, maximum} of dimension 0 (other dimensions unbounded by
  // -1e10/1e10); empty for none.
  std::vector<float> mgc_range;
  std::vector<float> lf0_range;
  // Written as given after the computed "[STREAM]" lines: voice modifications, smoothing settings.
  std::vector<std::string> stream_lines;
  // "LF0" layout: windows 1 or 3; without voicing its PDFs carry no weight.
  unsigned lf0_windows = 3;
  bool lf0_msd = true;
  // "BAP" without PDFs.
  bool bap_without_pdfs = false;

  // The plain voice file.
  std::string Write() const;
};

// A packed set of the voices, as HmmVoiceSetManager::AddVoiceSet reads it.
std::string HmmTestVoiceSet(const std::vector<HmmTestVoice>& voices);

// One line per label text, analysed with the analyser, times unset. Throws std::invalid_argument for a
// text that does not fit the analyser's format.
dwsinger2::AnalyzedLabel AnalyzedLabelOf(const dwsinger2::LabelAnalyzer& analyzer,
                                         const std::vector<std::string>& texts);

// Every value of every frame from frame 0 until the stream ends; the stream is sought back to where it
// was, as a stage shared by a graph must be.
std::vector<double> ReadToEnd(dwsinger2::IRandomAccessParameter<double>& stream, std::size_t vector_length);

}  // namespace dwtest
