#pragma once

#include "engine/lyrics/dw_lyric_converter_manager.h"

namespace dwsinger2 {

// Sets French up: the manager's French text analyser loads the "fr_FR" data and a LyricAnalyzer
// converts French lyrics through it with a FrenchInfo read from the analyser's configuration.
LanguageRow FrenchLanguageRow();

}  // namespace dwsinger2
