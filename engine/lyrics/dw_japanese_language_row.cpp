/*
 * Loads the analyzer before the manager receives it, so data that fails to load adds no analyzer;
 * the companion is built last, and its answer becomes the builder's answer.
 */
#include "engine/lyrics/dw_japanese_language_row.h"

#include <memory>

#include "engine/lyrics/dw_japanese_lyric_analyzer.h"
#include "engine/lyrics/dw_text_language_rows.h"

namespace dwsinger2 {
namespace {

bool BuildJapanese(LyricConverterManager& manager, const LanguageData& data) {
  auto analyzer = std::make_unique<JapaneseLyricAnalyzer>(UTF_8_STRS);
  if (!LoadDictFrom(*analyzer, data)) return false;
  manager.AddJapaneseAnalyzer(std::move(analyzer));
  return BuildJapaneseCompanion(manager, data);
}

}  // namespace

LanguageRow JapaneseLanguageRow() { return {AnalysisLanguage::JAPANESE, BuildJapanese}; }

}  // namespace dwsinger2
