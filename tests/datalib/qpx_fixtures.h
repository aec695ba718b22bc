#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_xml_data.h"
#include "engine/foundation/dw_xml_parser.h"

namespace dwtest {

// Parses a document written in a test.
inline std::unique_ptr<dwsinger2::XmlData> ParseXml(const std::string& text) {
  dwsinger2::ConstMemoryStream stream(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::string encoding;
  return dwsinger2::XmlParser().Read(stream, encoding, false);
}

inline std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A song unit of `group` with the given Score attributes and children, and optional lanes.
inline std::string SongUnit(const std::string& group, const std::string& score_attributes,
                            const std::string& score_children, const std::string& lanes = "",
                            const std::string& tempo = "<Sound Clock=\"0\" Tempo=\"120.000000\" />",
                            const std::string& beat = "<Time Clock=\"0\" Beats=\"4\" BeatType=\"4\" />") {
  return "<Unit Category=\"SingerSong\" Group=\"" + group + "\" StartTime=\"00:00:00\"><Song><Tempo>" + tempo +
         "</Tempo><Beat>" + beat + "</Beat><Score " + score_attributes + ">" + score_children +
         "</Score><Parameter>" + lanes + "</Parameter></Song></Unit>";
}

inline std::string Group(const std::string& id, const std::string& category, const std::string& more = "") {
  return "<Group Id=\"" + id + "\" Category=\"" + category + "\" " + more + " />";
}

// A project document around the given units and groups.
inline std::string Project(const std::string& units, const std::string& groups,
                           const std::string& sound = "<SoundSetting Rhythm=\"4/4\" MasterVolume=\"0.5\" />") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Scenario Code=\"0\"><Sequence Id=\"\"><Scene Id=\"\"><Units>" +
         units + "</Units><Groups>" + groups + "</Groups>" + sound + "</Scene></Sequence></Scenario>";
}

// Standard Base64 with padding.
inline std::string EncodeBase64(const std::string& bytes) {
  static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned long group = 0;
    for (std::size_t j = 0; j < 3; ++j)
      group = (group << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    for (std::size_t j = 0; j < 4; ++j) out += j <= n ? ALPHABET[(group >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return out;
}

// Joins pieces with a separator byte: fields of a line with 0x01, words with 0x02, lines with 0x00.
inline std::string Joined(const std::vector<std::string>& pieces, char separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

// One Metadata block of accent-phrase lines, each line given as its fields.
inline std::string MetadataBlock(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::string> joined;
  for (const auto& fields : lines) joined.push_back(Joined(fields, '\x01'));
  return EncodeBase64(Joined(joined, '\0'));
}

}  // namespace dwtest
