#pragma once

#include <string>

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// The encoding names every Japanese analyser of the manager accepts.
inline const std::string UTF_8_STRS = "utf_8, utf8, utf-8";

// Sets Japanese up: a JapaneseLyricAnalyzer loaded from the data joins the manager's Japanese
// group and offers its character table, then the English-text companion that takes the Japanese
// notes the analyser cannot read.
LanguageRow JapaneseLanguageRow();

}  // namespace dwsinger2
