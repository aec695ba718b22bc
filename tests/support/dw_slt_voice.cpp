/*
 * Builds a singing voice by taking a speech voice file apart and writing it anew through
 * HmmVoiceWriter. The file is split at its "[DATA]" line: the text before it holds the settings
 * and the byte ranges, and the bytes after it are what those ranges point into. Settings are
 * copied with the stream list adjusted, regions are cut out and passed on under renamed keys, and
 * a constant third stream is generated last. The remaining functions give paths fixed at build
 * time and read text lines.
 */
#include "tests/support/dw_slt_voice.h"

#include <utility>
#include <fstream>
#include <stdexcept>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/parameters/dw_hmm_voice_head.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {

const char* const SLT_LABEL_FORMAT =
    "*^*-*+*=*@*_*/A:*_*_*/B:*-*-*@*-*&*-*#*-*$*-*!*-*;*-*|*/C:*+*+*/D:*_*/E:*+*@*+*&*+*#*+*/F:*_*/G:*_*/H:*=*@*=*|*/"
    "I:*=*/J:*+*-*";

std::string SltSpeechVoicePath() {
#ifdef DW_SLT_HTS_VOICE
  return DW_SLT_HTS_VOICE;
#else
  return "";
#endif
}

std::string SltLabelPath() { return DW_SLT_LABEL; }

namespace {

// A "BAP" mean vector holds this many strengths and then as many delays, so its length is 22.
constexpr std::size_t BAP_BANDS = 11;

// The head's "KEY:VALUE" lines of one section, in file order.
std::vector<std::pair<std::string, std::string>> SectionLines(const std::string& head, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::size_t begin = head.find(section + "\n");
  if (begin == std::string::npos) throw std::runtime_error("slt voice: no " + section + " section");
  std::size_t at = begin + section.size() + 1;
  // A section runs until a line that starts with a bracket, or to the end of the head.
  while (at < head.size() && head[at] != '[') {
    const std::size_t end = head.find('\n', at);
    const std::string line = head.substr(at, end - at);
    // A last line without a newline leaves end at npos; substr then takes the rest, and this step
    // ends the loop.
    at = end == std::string::npos ? head.size() : end + 1;
    // Only the first colon splits, so a value may contain colons itself. Lines without a colon are
    // skipped.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) lines.emplace_back(line.substr(0, colon), line.substr(colon + 1));
  }
  return lines;
}

// A "[STREAM]" key with the spectrum stream renamed; "" for the keys the derived voice drops.
std::string RenamedStreamKey(const std::string& key) {
  if (key.starts_with("USE_GV")) return "";
  // "VECTOR_LENGTH[MCP]" becomes "VECTOR_LENGTH[MGC]", while a key of another stream comes back
  // unchanged.
  const std::size_t at = key.find("[MCP]");
  return at == std::string::npos ? key : key.substr(0, at) + "[MGC]";
}

}  // namespace

std::string SltSingingVoice(const std::string& speech_voice_path) {
  const std::string file = TempDir::ReadAll(speech_voice_path);
  const std::string data_line = "[DATA]\n";
  const std::size_t data_at = file.find(data_line);
  if (data_at == std::string::npos) throw std::runtime_error("slt voice: no data section in " + speech_voice_path);
  // The head keeps the "[DATA]" line, so offset 0 of data is the first byte after it, which is
  // where the position ranges count from.
  const std::string head = file.substr(0, data_at + data_line.size());
  const std::string data = file.substr(head.size());

  HmmVoiceWriter voice;
  std::string states;
  for (const auto& [key, value] : SectionLines(head, "[GLOBAL]")) {
    if (key == "NUM_STREAMS") {
      voice.Global("NUM_STREAMS:3");
    } else if (key == "STREAM_TYPE") {
      // The region keys and the renaming below are written for exactly these two streams, so
      // another list stops here.
      if (value != "MCP,LF0") throw std::runtime_error("slt voice: unexpected streams " + value);
      voice.Global("STREAM_TYPE:MGC,LF0,BAP");
    } else if (!key.starts_with("GV_")) {
      voice.Global(key + ":" + value);
    }
    if (key == "NUM_STATES") states = value;
  }
  for (const auto& [key, value] : SectionLines(head, "[STREAM]")) {
    const std::string renamed = RenamedStreamKey(key);
    if (!renamed.empty()) voice.Stream(renamed + ":" + value);
  }
  voice.Stream("VECTOR_LENGTH[BAP]:" + std::to_string(2 * BAP_BANDS))
      .Stream("IS_MSD[BAP]:0")
      .Stream("NUM_WINDOWS[BAP]:1")
      .Stream("OPTION[BAP]:");

  const std::size_t positions_at = head.find("[POSITION]\n");
  if (positions_at == std::string::npos) throw std::runtime_error("slt voice: no position section");
  // 11 is the length of "[POSITION]" with its newline.
  const std::string position_text = head.substr(positions_at + 11);
  dwsinger2::ConstMemoryStream position_stream(reinterpret_cast<const unsigned char*>(position_text.data()),
                                               position_text.size());
  dwsinger2::HmmPositions positions;
  if (!dwsinger2::LoadHmmPositions(position_stream, positions))
    throw std::runtime_error("slt voice: the position section does not read");
  for (const char* key : {"DURATION_PDF", "DURATION_TREE", "STREAM_WIN[MCP]", "STREAM_WIN[LF0]", "STREAM_PDF[MCP]",
                          "STREAM_PDF[LF0]", "STREAM_TREE[MCP]", "STREAM_TREE[LF0]"}) {
    // Ranges are looked up under the speech voice's key but stored under the renamed one. A key
    // may have several ranges, and each becomes a region of its own.
    const auto ranges = positions.find(key);
    if (ranges == positions.end()) throw std::runtime_error(std::string("slt voice: no ") + key);
    for (const dwsinger2::StreamPosition& range : ranges->second) {
      // The end of a range is inclusive: 0 to 9 means 10 bytes. Hence an end equal to the data
      // size is already out of bounds, and the length below adds 1.
      if (range.end >= data.size()) throw std::runtime_error(std::string("slt voice: ") + key + " beyond the data");
      voice.Region(RenamedStreamKey(key), data.substr(range.begin, range.end - range.begin + 1));
    }
  }

  // One leaf per state: strong pulses in every band, no band delay, unit variances.
  const unsigned num_states = static_cast<unsigned>(std::stoul(states));
  std::string trees;
  std::vector<float> pdfs;
  // States are numbered from 2, so five states give trees for 2 to 6.
  for (unsigned state = 2; state < num_states + 2; ++state) {
    trees += "{*}[" + std::to_string(state) + "]\n\"bap_s" + std::to_string(state) + "_1\"\n";
    // Each leaf adds 44 floats: 11 strengths and 11 delays as means, then 22 variances. The 22
    // means must agree with VECTOR_LENGTH[BAP] above.
    pdfs.insert(pdfs.end(), BAP_BANDS, 1.0f);
    pdfs.insert(pdfs.end(), BAP_BANDS, 0.0f);
    pdfs.insert(pdfs.end(), 2 * BAP_BANDS, 1.0f);
  }
  // The window is a single coefficient of 1, the static value alone, matching NUM_WINDOWS[BAP].
  // The vector of ones says that each state's tree has one leaf.
  voice.Region("STREAM_WIN[BAP]", "1 1\n")
      .Region("STREAM_PDF[BAP]", HmmVoiceWriter::Pdfs(std::vector<std::uint32_t>(num_states, 1), pdfs))
      .Region("STREAM_TREE[BAP]", trees);
  return voice.Plain();
}

std::vector<std::string> ReadTextLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace dwtest
