/*
 * Fills the bopomofo, hanzi and phoneme stages from zh_TW data as one unit; the folder overload of
 * LoadDict passes the stream overload as a callback, so both load the stages the same way.
 */
#include "engine/lyrics/dw_taiwanese_lyric_analyzer.h"

#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_chinese_dict_bundle.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {

void TaiwaneseLyricAnalyzer::Clear() {
  bopomofo_.Clear();
  hanzi_.Clear();
  phoneme_.Clear();
}

bool TaiwaneseLyricAnalyzer::LoadDict(StreamDictionary& dictionary) {
  Clear();
  // Only the phoneme and bopomofo stages take settings from the configuration; the hanzi stage
  // gets none here.
  const auto configure = [this](const Configuration& configuration) {
    phoneme_.SetConfiguration(configuration);
    bopomofo_.SetConfiguration(configuration);
  };
  if (LoadChineseDict(dictionary, Language::zh_TW, configure, {&bopomofo_, &hanzi_}, phoneme_)) return true;
  // A failed load may have filled some stages already, so all are emptied again.
  Clear();
  return false;
}

bool TaiwaneseLyricAnalyzer::LoadDict(const std::string& directory) {
  return LoadChineseDictFolder(directory, Language::zh_TW,
                               [this](StreamDictionary& dictionary) { return LoadDict(dictionary); });
}

bool TaiwaneseLyricAnalyzer::CompileDict(const std::string& source_directory,
                                         const std::string& destination_directory) {
  return CompileChineseDict(source_directory, destination_directory, Language::zh_TW, "/taiwanese.conf",
                            {"/taiwanese.table", "/kanji.table", "/chinese.table"});
}

}  // namespace dwsinger2
