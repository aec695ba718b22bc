#pragma once

#include <cstdint>

namespace dwsinger2 {

// How parameter generation cuts the utterance: fixed blocks, phrases, or frame by frame.
enum class MlpgType : std::int32_t { FIXED = 0, PHRASE = 1, SUCCESSIVE = 2 };

}  // namespace dwsinger2
