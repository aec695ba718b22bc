#include "engine/lyrics/dw_chinese_language_rows.h"

#include <memory>
#include <variant>

#include "engine/lyrics/dw_mandarin_lyric_analyzer.h"
#include "engine/lyrics/dw_taiwanese_lyric_analyzer.h"

namespace dwsinger2 {
namespace {

template <typename Analyzer>
bool BuildChinese(LyricConverterManager& manager, const LanguageData& data) {
  auto analyzer = std::make_unique<Analyzer>();
  const std::string* directory = std::get_if<std::string>(&data.source);
  const bool loaded =
      directory != nullptr ? analyzer->LoadDict(*directory) : analyzer->LoadDict(*std::get<StreamDictionary*>(data.source));
  if (!loaded) return false;
  manager.AddConverter(std::move(analyzer));
  return true;
}

}  // namespace

LanguageRow MandarinLanguageRow() { return {AnalysisLanguage::MANDARIN, BuildChinese<MandarinLyricAnalyzer>}; }

LanguageRow TaiwaneseLanguageRow() { return {AnalysisLanguage::TAIWANESE, BuildChinese<TaiwaneseLyricAnalyzer>}; }

}  // namespace dwsinger2
