#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_tokenizer.h"
#include "engine/parameters/dw_stream_position.h"

namespace dwsinger2 {

// The "[GLOBAL]" section of an HMM voice file.
class HmmGlobalOptions : public IStreamable {
 public:
  void Clear();
  // All four numbers are non-zero.
  bool Check() const { return sampling_frequency != 0 && frame_period != 0 && number_of_states != 0 && number_of_streams != 0; }

  // Version, the four numbers as u32, stream type, full-context format, full-context version and comment.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) const override;

  std::string version;
  std::uint32_t sampling_frequency = 0;
  std::uint32_t frame_period = 0;
  std::uint32_t number_of_states = 0;   // emitting states per phoneme
  std::uint32_t number_of_streams = 0;
  std::string stream_type;  // stream names separated by commas
  std::string fullcontext_format;
  std::string fullcontext_version;
  std::string comment;
};

// Byte ranges of the data section by position key.
using HmmPositions = std::map<std::string, std::vector<StreamPosition>>;

// Reads the head line by line: lines end at a line feed only (a carriage return stays in the line) and
// empty lines are skipped. The tokenizer reads byte by byte, so nothing behind the line is consumed.
class HmmHeadReader {
 public:
  explicit HmmHeadReader(IInputStream& text);
  // The next non-empty line; false at the end of the text.
  bool NextLine(std::string& line);

 private:
  StreamTokenizer tokenizer_;
};

// Reads "KEY:VALUE" lines up to the line "[STREAM]" into the options. False for a line without ":", a key
// the section does not know, the end of the text first, or a number of the four left 0.
bool LoadHmmGlobalOptions(IInputStream& text, HmmGlobalOptions& options);

// Reads "KEY:BEGIN-END,BEGIN-END..." lines up to the line "[DATA]". False for the end of the text first, a
// line that does not split into a key and ranges, a range whose end lies below its begin, or a repeated key.
bool LoadHmmPositions(IInputStream& text, HmmPositions& positions);

// A "[STREAM]" line split into KEY[NAME]:VALUE or KEY:VALUE; false when it has neither shape or the key is
// empty.
struct HmmStreamLine {
  std::string key;
  std::string name;
  std::string value;
};
bool SplitHmmStreamLine(const std::string& line, HmmStreamLine& parts);

// A "USE_VOICE_MODIFICATION[TARGET][S][P][D][K][O]:PAIRS" line: the target and the modification_text from the
// second "[" on, which is empty when the line carries none (the line is then ignored). False when the line
// has no "[" or no "]" behind it.
bool SplitVoiceModificationLine(const std::string& line, std::string& target, std::string& modification_text);

}  // namespace dwsinger2
