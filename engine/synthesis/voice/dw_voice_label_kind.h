#pragma once

#include <cstdint>
#include <string>

namespace dwsinger2 {

// The labels a voice is made for: the analyzer's format and the name of the label type.
struct VoiceLabelKind {
  const char* format;
  const char* type;
};

// From the label kind byte of a neural voice header: 0 singing, 1 talker, 2 Japanese talker; null above.
const VoiceLabelKind* GetLabelKindOfVoiceHeader(std::uint8_t kind);
// From an HMM voice's FULLCONTEXT_FORMAT: "HTS_SVSS…" singing, "HTS_TTS_JPN" Japanese talker, any other
// "HTS_TTS…" talker; null for anything else.
const VoiceLabelKind* GetLabelKindOfFullcontextFormat(const std::string& format);

// The integrity hook every voice file passes before it is opened; it accepts every path.
inline bool CheckSum(const std::string& /*path*/) { return true; }

}  // namespace dwsinger2
