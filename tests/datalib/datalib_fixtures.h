/*
 * Turns scores and song records into lists of text lines that tests compare as plain strings.
 * Replay records the calls a score makes, and Describe starts from those lines and appends the
 * global settings, the interpolation ratios and the parameter curves.
 */
#pragma once

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datalib/dw_singer_data.h"
#include "engine/synthesis/api/dw_score.h"
#include "tests/support/dw_recording_score.h"

namespace dwtest {

// What a score replays, one line per call.
inline std::vector<std::string> Replay(const dwsinger2::DWScore& score) {
  RecordingScore recording;
  score.CopyTo(recording);
  return recording.calls;
}

// Everything a song record holds, as text lines, so two records compare with one EXPECT_EQ.
inline std::vector<std::string> Describe(const dwsynthesisdata::DWSingerData& data) {
  std::vector<std::string> lines = Replay(data.GetScore());
  const double globals[] = {data.GetGlobalAlphaShift(),       data.GetGlobalC0Shift(),
                            data.GetGlobalLogF0Shift(),       data.GetGlobalVibratoAmplitudeRatio(),
                            data.GetGlobalVibratoFrequencyRatio(), data.GetGlobalHuskyShift(),
                            data.GetGlobalPitchTune(),        data.GetVocoderLogF0Shift()};
  auto join = [](const std::vector<double>& values) {
    std::ostringstream text;
    // Seventeen significant digits tell any two different doubles apart, so a tiny change in a
    // value still changes the text.
    text.precision(17);
    for (double value : values) text << value << ' ';
    return text.str();
  };
  lines.push_back("globals " + join(std::vector<double>(std::begin(globals), std::end(globals))));
  std::vector<double> values;
  data.GetGlobalInterpolationRatio(values);
  lines.push_back("ratios " + join(values));
  for (unsigned long id = 0; id <= 12; ++id) {
    // An id with a non-zero status adds no line, so a curve missing from one record shows up as a
    // difference.
    if (data.GetParameters(id, values) == 0) lines.push_back("curve " + std::to_string(id) + " " + join(values));
  }
  return lines;
}

}  // namespace dwtest
