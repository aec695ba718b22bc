#pragma once

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// Sets English up: the manager's English text analyser loads the "en_US" data and takes the caller's
// configuration, and a LyricAnalyzer converts English lyrics through it with an EnglishInfo read from
// the analyser's configuration.
LanguageRow EnglishLanguageRow();

// The English-text companion of a Japanese analyser: set up as English, but its EnglishInfo takes
// Japanese notes and hands their phonemes over as Japanese ones.
bool BuildJapaneseCompanion(LyricConverterManager& manager, const LanguageData& data);

// Sets French up: the manager's French text analyser loads the "fr_FR" data and a LyricAnalyzer
// converts French lyrics through it with a FrenchInfo read from the analyser's configuration.
LanguageRow FrenchLanguageRow();

}  // namespace dwsinger2
