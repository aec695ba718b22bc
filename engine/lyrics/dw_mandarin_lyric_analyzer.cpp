/*
 * Loads and clears the two stages of Mandarin conversion as one unit. The hanzi stage is built on
 * the phoneme stage, so notes enter through the first alone.
 */
#include "engine/lyrics/dw_mandarin_lyric_analyzer.h"

#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_chinese_dict_bundle.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {

void MandarinLyricAnalyzer::Clear() {
  hanzi_.Clear();
  phoneme_.Clear();
}

bool MandarinLyricAnalyzer::LoadDict(StreamDictionary& dictionary) {
  Clear();
  const auto configure = [this](const Configuration& configuration) {
    phoneme_.SetConfiguration(configuration);
  };
  // A failed load may already have filled one stage, so both are emptied again.
  if (LoadChineseDict(dictionary, Language::zh_CN, configure, {&hanzi_}, phoneme_)) return true;
  Clear();
  return false;
}

bool MandarinLyricAnalyzer::LoadDict(const std::string& directory) {
  return LoadChineseDictFolder(directory, Language::zh_CN,
                               [this](StreamDictionary& dictionary) { return LoadDict(dictionary); });
}

bool MandarinLyricAnalyzer::CompileDict(const std::string& source_directory, const std::string& destination_directory) {
  // The tables are named in the order LoadDict passes its stages: hanzi first, then syllables.
  return CompileChineseDict(source_directory, destination_directory, Language::zh_CN, "/chinese.conf",
                            {"/kanji.table", "/chinese.table"});
}

}  // namespace dwsinger2
