/*
 * Builds voice files in memory from text lines and data regions collected by chained calls.
 * Region() works out each byte range as it appends, so Head() can print positions that match what
 * Data() joins later. The plain form is the two put together; Enciphered() writes the same head
 * and regions through an encryptor, one block each. The static helpers turn numbers or whole
 * voices into byte strings that serve as regions or as files of their own.
 */
#include "tests/support/dw_hmm_voice_writer.h"

#include <algorithm>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_encryptor.h"

namespace dwtest {

namespace {

// Ends every line with a newline, the last one too, so the next section header starts on its own
// line; an empty list adds nothing.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Scrambles `plain` as one region at the sink's current position.
void WriteScrambled(dwsinger2::MemoryStream& sink, const std::string& plain) {
  // The encryptor is given the region's full length before any byte is written, so a region has to
  // go through in a single call.
  dwsinger2::StreamEncryptor encryptor(sink, plain.size());
  encryptor << dwsinger2::ByteArrayWriter(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

// Copies the whole buffer whatever the stream's current position is, so callers need not seek back
// first.
std::string Content(const dwsinger2::MemoryStream& stream) {
  return std::string(stream.GetBuffer().begin(), stream.GetBuffer().end());
}

}  // namespace

HmmVoiceWriter& HmmVoiceWriter::Globals(unsigned states, const std::string& stream_type) {
  // Names are counted by their commas: "MCP,LF0" has one comma and gives 2 streams, and a single
  // name gives 1.
  const auto streams = 1 + std::count(stream_type.begin(), stream_type.end(), ',');
  Global("HTS_VOICE_VERSION:1.0");
  Global("SAMPLING_FREQUENCY:48000");
  Global("FRAME_PERIOD:240");
  Global("NUM_STATES:" + std::to_string(states));
  Global("NUM_STREAMS:" + std::to_string(streams));
  Global("STREAM_TYPE:" + stream_type);
  Global("FULLCONTEXT_FORMAT:HTS_SVSS");
  Global("FULLCONTEXT_VERSION:1.0");
  return Global("COMMENT:");
}

HmmVoiceWriter& HmmVoiceWriter::Global(const std::string& line) {
  globals_.push_back(line);
  return *this;
}

HmmVoiceWriter& HmmVoiceWriter::Stream(const std::string& line) {
  streams_.push_back(line);
  return *this;
}

// These lines bypass the computed ranges and leave data_size_ alone, so a test can write any
// position text without moving the regions.
HmmVoiceWriter& HmmVoiceWriter::Position(const std::string& line) {
  positions_.push_back(line);
  return *this;
}

// Ranges are inclusive and count from the start of the data section. A first region of 4 bytes
// gets "0-3" and the next one starts at 4. `bytes` must not be empty, as an inclusive range cannot
// express zero length.
HmmVoiceWriter& HmmVoiceWriter::Region(const std::string& key, const std::string& bytes) {
  const std::string range = std::to_string(data_size_) + "-" + std::to_string(data_size_ + bytes.size() - 1);
  const auto entry = std::find_if(ranges_.begin(), ranges_.end(), [&](const auto& e) { return e.first == key; });
  if (entry == ranges_.end()) {
    // A vector of pairs, searched linearly, keeps the keys in the order they were first given,
    // which is the order Head() prints them in.
    ranges_.emplace_back(key, std::vector<std::string>{range});
  } else {
    entry->second.push_back(range);
  }
  regions_.push_back(bytes);
  data_size_ += bytes.size();
  return *this;
}

// Ranges of one key share a line: regions of 4 and 6 bytes under the same key print as
// "KEY:0-3,4-9". The result covers only the regions added so far.
std::string HmmVoiceWriter::Head() const {
  std::string positions;
  for (const auto& [key, ranges] : ranges_) {
    positions += key + ":";
    for (size_t i = 0; i < ranges.size(); ++i) positions += (i == 0 ? "" : ",") + ranges[i];
    positions += "\n";
  }
  return "[GLOBAL]\n" + Lines(globals_) + "[STREAM]\n" + Lines(streams_) + "[POSITION]\n" + positions +
         Lines(positions_) + "[DATA]\n";
}

// Joins in the order of the Region() calls without padding; the computed ranges depend on exactly
// this.
std::string HmmVoiceWriter::Data() const {
  std::string data;
  for (const std::string& region : regions_) data += region;
  return data;
}

std::string HmmVoiceWriter::Enciphered() const {
  const std::string head = Head();
  dwsinger2::MemoryStream file;
  // The head's length goes first and unscrambled, so that a reader knows how much to unscramble.
  file << static_cast<std::uint32_t>(head.size());
  WriteScrambled(file, head);
  // The encryptor leaves the sink anywhere inside its region: every block starts from its own offset.
  std::uint64_t offset = 4 + head.size();
  for (const std::string& region : regions_) {
    file.Seek(static_cast<int>(offset), std::ios_base::beg);
    WriteScrambled(file, region);
    // A scrambled region takes as many bytes as the plain one, which is why the head's ranges hold
    // for both forms.
    offset += region.size();
  }
  return Content(file);
}

std::string HmmVoiceWriter::Pdfs(const std::vector<std::uint32_t>& counts, const std::vector<float>& values) {
  dwsinger2::MemoryStream bytes;
  for (const std::uint32_t count : counts) bytes << count;
  for (const float value : values) bytes << value;
  return Content(bytes);
}

// The count is stored in one byte, so a set can hold at most 255 voices.
std::string HmmVoiceWriter::Packed(const std::vector<std::string>& voices) {
  dwsinger2::MemoryStream bytes;
  bytes << static_cast<std::uint8_t>(voices.size());
  for (const std::string& voice : voices) {
    bytes << static_cast<unsigned long long>(voice.size());
    bytes << dwsinger2::ByteArrayWriter(reinterpret_cast<const unsigned char*>(voice.data()), voice.size());
  }
  return Content(bytes);
}

std::string HmmVoiceWriter::Scrambled(const std::string& plain) {
  dwsinger2::MemoryStream sink;
  WriteScrambled(sink, plain);
  return Content(sink);
}

// The regions are added in a fixed order, so the optional models only extend the data section and
// never move the ranges before them.
std::string HmmVoiceWriter::TimingVoice(unsigned states, float mean, bool realignment_c, bool realignment_s) {
  HmmVoiceWriter voice;
  voice.Globals(states, "LF0")
      .Stream("VECTOR_LENGTH[LF0]:1")
      .Stream("NUM_WINDOWS[LF0]:1")
      .Region("STREAM_WIN[LF0]", "1 1\n")
      .Region("STREAM_PDF[LF0]", Pdfs({1}, {1.0f, 2.0f}));
  if (mean > 0) {
    std::vector<float> durations(states, mean);
    // All means come first, then all variances: 5 states with mean 3 give 3,3,3,3,3,1,1,1,1,1.
    durations.insert(durations.end(), states, 1.0f);
    voice.Region("DURATION_TREE", "x").Region("DURATION_PDF", Pdfs({1}, durations));
  }
  if (realignment_c)
    voice.Region("REALIGNMENT_C_TREE", "x").Region("REALIGNMENT_C_PDF", Pdfs({1}, {1.0f, 1.0f}));
  if (realignment_s)
    voice.Region("REALIGNMENT_S_TREE", "x").Region("REALIGNMENT_S_PDF", Pdfs({1}, {0.0f, 1.0f}));
  return voice.Plain();
}

}  // namespace dwtest
