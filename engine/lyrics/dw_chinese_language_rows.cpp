/*
 * Pairs each of two languages with an instantiation of one builder template, so the rows differ
 * only in language value and analyzer type.
 */
#include "engine/lyrics/dw_chinese_language_rows.h"

#include "engine/lyrics/dw_mandarin_lyric_analyzer.h"
#include "engine/lyrics/dw_taiwanese_lyric_analyzer.h"

namespace dwsinger2 {

LanguageRow MandarinLanguageRow() { return {AnalysisLanguage::MANDARIN, BuildTopLevelConverter<MandarinLyricAnalyzer>}; }

LanguageRow TaiwaneseLanguageRow() { return {AnalysisLanguage::TAIWANESE, BuildTopLevelConverter<TaiwaneseLyricAnalyzer>}; }

}  // namespace dwsinger2
