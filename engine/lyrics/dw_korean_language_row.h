#pragma once

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// Sets Korean up: a KoreanLyricAnalyzer loaded from the data's "ko_KR/dict.bin" joins the
// top-level converters.
LanguageRow KoreanLanguageRow();

}  // namespace dwsinger2
