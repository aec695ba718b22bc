/*
 * Pairs the Korean language value with its converter's builder, not yet called.
 */
#include "engine/lyrics/dw_korean_language_row.h"

#include "engine/lyrics/dw_korean_lyric_analyzer.h"

namespace dwsinger2 {

LanguageRow KoreanLanguageRow() { return {AnalysisLanguage::KOREAN, BuildTopLevelConverter<KoreanLyricAnalyzer>}; }

}  // namespace dwsinger2
