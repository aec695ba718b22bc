#pragma once

#include <string>
#include <vector>

namespace dwtest {

// Debian's festvox-us-slt-hts speech voice as a real voice for the HMM synthesizer's tests and benchmarks.
//
// Its labels put "@" where the talker format has "^" (between the phrase's word count and its position), so
// its questions parse only under SLT_LABEL_FORMAT.
extern const char* const SLT_LABEL_FORMAT;

// The voice file that scripts/setup unpacks, or "" when it is missing.
std::string SltSpeechVoicePath();
// tests/data/hmm/slt_hello_world.lab: "hello world" between pauses, one full-context line per phoneme.
std::string SltLabelPath();

// A voice the synthesizer can sing, derived from the speech voice file: the duration, "MCP" (renamed "MGC")
// and "LF0" regions byte for byte under the speech voice's own settings, plus a constant "BAP" stream, one
// leaf per state, whose means are 11 band strengths of 1 and 11 band delays of 0. Throws std::runtime_error
// when the file is not the speech voice.
std::string SltSingingVoice(const std::string& speech_voice_path);

// The non-empty lines of a text file; throws std::runtime_error when it cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

}  // namespace dwtest
