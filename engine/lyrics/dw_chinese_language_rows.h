#pragma once

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// Sets Mandarin up: a MandarinLyricAnalyzer loaded from the "zh_CN" data joins the top-level converters.
LanguageRow MandarinLanguageRow();
// Sets Taiwanese up: a TaiwaneseLyricAnalyzer loaded from the "zh_TW" data joins the top-level converters.
LanguageRow TaiwaneseLanguageRow();

}  // namespace dwsinger2
