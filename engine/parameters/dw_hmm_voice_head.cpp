/*
 * Parses the text head of a voice file line by line and keeps its global options in a binary form
 * as well. The two section loaders read up to the marker that opens the next section and consume
 * it, so the next loader on the same text starts behind it. Text that ends before the marker is a
 * failure. The two splitters only cut a stream line into pieces and leave the meaning of the keys
 * to the caller.
 */
#include "engine/parameters/dw_hmm_voice_head.h"

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_hmm_text_internal.h"

namespace dwsinger2 {

void HmmGlobalOptions::Clear() { *this = HmmGlobalOptions(); }

IInputStream& HmmGlobalOptions::FromStream(IInputStream& stream) {
  Clear();
  StreamReadableString version_reader(version);
  stream >> version_reader >> sampling_frequency >> frame_period >> number_of_states >> number_of_streams;
  // The four texts must be listed in the same order here and in ToStream, since nothing in the
  // stream tells them apart.
  for (std::string* text : {&stream_type, &fullcontext_format, &fullcontext_version, &comment}) {
    StreamReadableString reader(*text);
    stream >> reader;
  }
  return stream;
}

IOutputStream& HmmGlobalOptions::ToStream(IOutputStream& stream) const {
  stream << StreamWritableString(version) << sampling_frequency << frame_period << number_of_states
         << number_of_streams;
  for (const std::string* text : {&stream_type, &fullcontext_format, &fullcontext_version, &comment}) {
    stream << StreamWritableString(*text);
  }
  return stream;
}

// Only the line feed separates tokens, so blanks within a line are kept.
HmmHeadReader::HmmHeadReader(IInputStream& text) : tokenizer_(text) { tokenizer_.SetDelimiters("\n"); }

bool HmmHeadReader::NextLine(std::string& line) {
  if (!tokenizer_.NextToken()) return false;
  line = tokenizer_.GetToken();
  return true;
}

bool LoadHmmGlobalOptions(IInputStream& text, HmmGlobalOptions& options) {
  HmmHeadReader reader(text);
  std::string line;
  while (reader.NextLine(line)) {
    if (line == "[STREAM]") return options.Check();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string key = line.substr(0, colon);
    // Cut at the first colon only, so a value may contain further colons.
    const std::string value = line.substr(colon + 1);
    if (key == "HTS_VOICE_VERSION") {
      options.version = value;
    } else if (key == "SAMPLING_FREQUENCY") {
      options.sampling_frequency = FromStr<unsigned int>(value);
    } else if (key == "FRAME_PERIOD") {
      options.frame_period = FromStr<unsigned int>(value);
    } else if (key == "NUM_STATES") {
      options.number_of_states = FromStr<unsigned int>(value);
    } else if (key == "NUM_STREAMS") {
      options.number_of_streams = FromStr<unsigned int>(value);
    } else if (key == "STREAM_TYPE") {
      options.stream_type = value;
    } else if (key == "FULLCONTEXT_FORMAT") {
      options.fullcontext_format = value;
    } else if (key == "FULLCONTEXT_VERSION") {
      options.fullcontext_version = value;
    } else if (key == "COMMENT") {
      // The two keys named below are accepted without effect; any other unknown key refuses the
      // head.
      options.comment = value;
    } else if (key != "GV_OFF_CONTEXT" && key != "FORCED_SHIFT") {
      return false;
    }
  }
  return false;
}

// Each line maps a key to one or more ranges: "KEY:0-99,100-149" gives two, of 100 and 50 bytes,
// both relative to the data start.
bool LoadHmmPositions(IInputStream& text, HmmPositions& positions) {
  HmmHeadReader reader(text);
  std::string line;
  while (reader.NextLine(line)) {
    CutBlanks(line);
    if (line == "[DATA]") return true;
    if (line.empty()) continue;
    const std::vector<std::string> halves = detail::SplitKeepingEmpty(line, ':');
    if (halves.size() != 2) return false;
    std::string key = halves[0];
    CutBlanks(key);
    std::vector<StreamPosition> ranges;
    for (const std::string& range : detail::SplitKeepingEmpty(halves[1], ',')) {
      const std::vector<std::string> ends = detail::SplitKeepingEmpty(range, '-');
      if (ends.size() != 2) return false;
      const StreamPosition position{FromStr<std::uint64_t>(ends[0]), FromStr<std::uint64_t>(ends[1])};
      if (position.end < position.begin) return false;
      ranges.push_back(position);
    }
    // emplace does not replace an entry, so a key that appears twice is refused.
    if (!positions.emplace(key, std::move(ranges)).second) return false;
  }
  return false;
}

bool SplitHmmStreamLine(const std::string& line, HmmStreamLine& parts) {
  const size_t open = line.find('[');
  if (open == std::string::npos) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    // A line without brackets concerns no particular stream, so its name stays empty.
    parts = {line.substr(0, colon), "", line.substr(colon + 1)};
    return colon > 0;
  }
  const size_t colon = line.find(':', open + 1);
  // The bracket must stand directly before the colon. This also keeps the length colon - open - 2
  // from going below zero: "K[]:1" gives an empty name, and "K[:1" is refused.
  if (colon == std::string::npos || line[colon - 1] != ']') return false;
  parts = {line.substr(0, open), line.substr(open + 1, colon - open - 2), line.substr(colon + 1)};
  return open > 0;
}

bool SplitVoiceModificationLine(const std::string& line, std::string& target, std::string& modification_text) {
  modification_text.clear();
  const size_t open = line.find('[');
  if (open == std::string::npos) return false;
  const size_t close = line.find(']', open + 1);
  if (close == std::string::npos) return false;
  target = line.substr(open + 1, close - open - 1);
  // "KEY[DUR][x]" gives the target "DUR" and the text "[x]". Without a second bracket right behind
  // the first pair the text stays empty and the answer is still true, which the caller takes as
  // nothing to load.
  if (close + 1 < line.size() && line[close + 1] == '[') modification_text = line.substr(close + 1);
  return true;
}

}  // namespace dwsinger2
