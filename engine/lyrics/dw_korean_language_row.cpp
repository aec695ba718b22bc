#include "engine/lyrics/dw_korean_language_row.h"

#include <memory>

#include "engine/lyrics/dw_korean_lyric_analyzer.h"

namespace dwsinger2 {
namespace {

bool BuildKorean(LyricConverterManager& manager, const LanguageData& data) {
  auto analyzer = std::make_unique<KoreanLyricAnalyzer>();
  if (!LoadDictFrom(*analyzer, data)) return false;
  manager.AddConverter(std::move(analyzer));
  return true;
}

}  // namespace

LanguageRow KoreanLanguageRow() { return {AnalysisLanguage::KOREAN, BuildKorean}; }

}  // namespace dwsinger2
