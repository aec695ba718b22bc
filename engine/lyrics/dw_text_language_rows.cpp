/*
 * Builds the English and French lyric converters inside a LyricConverterManager. Each build
 * function loads a text analyser held by the manager, reads a language info from that analyser's
 * configuration, then registers the info and a LyricAnalyzer using both. A failing step returns
 * false before anything is registered, though the analyser may already be loaded.
 */
#include "engine/lyrics/dw_text_language_rows.h"

#include <memory>
#include <variant>

#include "engine/lyrics/dw_english_info.h"
#include "engine/lyrics/dw_french_info.h"
#include "engine/lyrics/dw_lyric_analyzer.h"
#include "engine/text/dw_french_text_analyzer.h"

namespace dwsinger2 {
namespace {

bool BuildEnglishText(LyricConverterManager& manager, const LanguageData& data, bool to_japanese) {
  EnglishTextAnalyzer& analyzer = manager.GetEnglishTextAnalyzer();
  // The source holds either a directory name or a StreamDictionary pointer; get_if gives null for
  // the latter, which selects the stream overload.
  const std::string* directory = std::get_if<std::string>(&data.source);
  const bool loaded = directory != nullptr ? analyzer.Load(*directory, "", true)
                                           : analyzer.Load(*std::get<StreamDictionary*>(data.source));
  // The caller's settings must go in before the info reads GetConfiguration below, or it would
  // miss them.
  if (!loaded || !analyzer.SetAdditionalConfiguration(data.configuration)) return false;
  auto info = std::make_unique<EnglishInfo>();
  if (!info->SetConfiguration(analyzer.GetConfiguration(), to_japanese)) return false;
  // The info is moved into the manager, so the converter is built on the returned reference; this
  // fixes the order of the two calls.
  const ILanguageInfo& held = manager.AddLanguageInfo(std::move(info));
  manager.AddConverter(std::make_unique<LyricAnalyzer>(analyzer, held));
  return true;
}

bool BuildEnglish(LyricConverterManager& manager, const LanguageData& data) {
  return BuildEnglishText(manager, data, false);
}

// Unlike the English setup, data.configuration isn't applied here.
bool BuildFrench(LyricConverterManager& manager, const LanguageData& data) {
  FrenchTextAnalyzer& analyzer = manager.GetFrenchTextAnalyzer();
  const std::string* directory = std::get_if<std::string>(&data.source);
  const bool loaded = directory != nullptr ? analyzer.Load(*directory, "", true)
                                           : analyzer.Load(*std::get<StreamDictionary*>(data.source), true);
  if (!loaded) return false;
  auto info = std::make_unique<FrenchInfo>();
  if (!info->SetConfiguration(analyzer.GetConfiguration())) return false;
  const ILanguageInfo& held = manager.AddLanguageInfo(std::move(info));
  manager.AddConverter(std::make_unique<LyricAnalyzer>(analyzer, held));
  return true;
}

}  // namespace

bool BuildJapaneseCompanion(LyricConverterManager& manager, const LanguageData& data) {
  return BuildEnglishText(manager, data, true);
}

LanguageRow EnglishLanguageRow() { return {AnalysisLanguage::ENGLISH, BuildEnglish}; }

LanguageRow FrenchLanguageRow() { return {AnalysisLanguage::FRENCH, BuildFrench}; }

}  // namespace dwsinger2
