#include "engine/lyrics/dw_japanese_language_row.h"

#include <memory>

#include "engine/lyrics/dw_japanese_lyric_analyzer.h"

namespace dwsinger2 {
namespace {

bool BuildJapanese(LyricConverterManager& manager, const LanguageData& data) {
  auto analyzer = std::make_unique<JapaneseLyricAnalyzer>(UTF_8_STRS);
  if (!LoadDictFrom(*analyzer, data)) return false;
  manager.AddJapaneseAnalyzer(std::move(analyzer));
  // The English-text companion needs the English text analyser, which this engine does not have
  // yet: Japanese then fails as it does with its English data missing, and the Japanese analyser
  // stays in the manager.
  return false;
}

}  // namespace

LanguageRow JapaneseLanguageRow() { return {AnalysisLanguage::JAPANESE, BuildJapanese}; }

}  // namespace dwsinger2
