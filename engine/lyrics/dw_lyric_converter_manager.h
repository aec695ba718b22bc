#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/lyrics/dw_encoding_char_range.h"
#include "engine/lyrics/dw_language_info.h"
#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/lyrics/dw_lyric_converter_group.h"
#include "engine/lyrics/dw_unknown_lyric_converter.h"
#include "engine/text/dw_english_text_analyzer.h"
#include "engine/text/dw_french_text_analyzer.h"

namespace dwsinger2 {

class Configuration;
class LyricConverterManager;
class StreamDictionary;

// Where the converters of a language list read their data: files under a directory, or named entries
// of a dictionary; and the configuration the caller hands on.
struct LanguageData {
  std::variant<std::string, StreamDictionary*> source;
  const Configuration& configuration;
};

// Loads `converter` from `data` through its LoadDict(directory) or LoadDict(dictionary).
template <class Converter>
bool LoadDictFrom(Converter& converter, const LanguageData& data) {
  if (const std::string* directory = std::get_if<std::string>(&data.source)) return converter.LoadDict(*directory);
  return converter.LoadDict(*std::get<StreamDictionary*>(data.source));
}

// How one language is set up: `build` makes the language's converters, loads each from `data` and
// hands it to the manager only once it has loaded, so that a failed step leaves nothing of itself
// behind. It answers false when a load or configuration step fails; exceptions its loaders let
// through pass on to the caller of SetLanguages.
struct LanguageRow {
  AnalysisLanguage language;
  std::function<bool(LyricConverterManager& manager, const LanguageData& data)> build;
};

// The rows of the languages this engine converts.
std::vector<LanguageRow> DefaultLanguageRows();

// Turns a voice's language list into loaded converters, owns them, and offers them in the order of
// the list followed by the unknown-language converter.
class LyricConverterManager {
 public:
  LyricConverterManager() : LyricConverterManager(DefaultLanguageRows()) {}
  // A manager that sets languages up with `rows`; a language without a row fails to load.
  explicit LyricConverterManager(std::vector<LanguageRow> rows);
  virtual ~LyricConverterManager();

  LyricConverterManager(const LyricConverterManager&) = delete;
  LyricConverterManager& operator=(const LyricConverterManager&) = delete;

  // Deletes every converter made so far.
  void Clear();

  // Drops what an earlier call made, then sets up each language of `languages` (comma-separated
  // codes such as "ja_JP", or letter codes such as "je") in order. False for a malformed list
  // (nothing is made) and at the first language that fails to load (earlier languages stay).
  bool SetLanguages(const std::string& languages, const std::string& directory, const Configuration& configuration);
  bool SetLanguages(const std::string& languages, StreamDictionary& dictionary, const Configuration& configuration);

  // For the language rows: takes `converter` as the next top-level converter.
  void AddConverter(std::unique_ptr<ILyricConverter> converter);
  // For the language rows: takes `converter` into the Japanese group, which takes its place among the
  // top-level converters when its first member arrives.
  void AddJConf(std::unique_ptr<ILyricConverter> converter);
  // For the language rows: AddJConf of a loaded Japanese analyser, whose character-size table
  // GetCharRange then offers. Set only once the analyser is held, so it never points at a freed one.
  template <class Analyzer>
  void AddJapaneseAnalyzer(std::unique_ptr<Analyzer> analyzer) {
    const IEncodingCharRange* char_range = analyzer.get();
    AddJConf(std::move(analyzer));
    japanese_analyzer_ = char_range;
  }

  // For the language rows: the one English text analyser every English-text converter shares.
  EnglishTextAnalyzer& GetEnglishTextAnalyzer() { return english_analyzer_; }
  // For the language rows: the one French text analyser every French converter shares.
  FrenchTextAnalyzer& GetFrenchTextAnalyzer() { return french_analyzer_; }
  // For the language rows: keeps `info` until the next Clear, for the converters that read it.
  const ILanguageInfo& AddLanguageInfo(std::unique_ptr<ILanguageInfo> info);

  // Fills `group` with the top-level converters in list order, then the unknown-language converter.
  void SetDefaultConfs(LyricConverterGroup& group) const;
  // Lets every note of [first, last) extract its preset pronunciation with the table of `encoding`.
  void AnalyzePresetPronunciation(const std::string& encoding, ConvertableIterator first,
                                  ConvertableIterator last) const;
  // The Japanese analyser's table when one is set and reads `encoding`; otherwise null.
  const ICharRange* GetCharRange(const std::string& encoding) const;
  // The first top-level converter's silence phoneme; "sil" when there is none.
  std::string GetSilStr() const { return converters_.GetSilStr(); }
  // The answer of the first top-level converter that answers true; false when none does.
  bool GetLanguageDependentFlagStr(unsigned long flag, AnalysisLanguage language, std::string& out) const {
    return converters_.GetLanguageDependentFlagStr(flag, language, out);
  }

 private:
  bool SetLanguagesFrom(const std::string& languages, const LanguageData& data);
  const LanguageRow* FindRow(AnalysisLanguage language) const;

  std::vector<LanguageRow> rows_;
  // The converters below read these, so they are declared first and outlive them.
  EnglishTextAnalyzer english_analyzer_;
  FrenchTextAnalyzer french_analyzer_;
  std::vector<std::unique_ptr<ILanguageInfo>> language_infos_;
  const IEncodingCharRange* japanese_analyzer_ = nullptr;  // the last Japanese analyser added, or null
  LyricConverterGroup* japanese_group_ = nullptr;          // held in owned_converters_, or null
  UnknownLyricConverter unknown_converter_;
  LyricConverterGroup converters_;  // the top level, in list order; held in owned_converters_
  std::vector<std::unique_ptr<ILyricConverter>> owned_converters_;
};

// The build of a language row whose one converter, of type Converter, loads with LoadDict and joins
// the top-level converters.
template <class Converter>
bool BuildTopLevelConverter(LyricConverterManager& manager, const LanguageData& data) {
  auto converter = std::make_unique<Converter>();
  if (!LoadDictFrom(*converter, data)) return false;
  manager.AddConverter(std::move(converter));
  return true;
}

}  // namespace dwsinger2
