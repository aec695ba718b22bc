#include "engine/lyrics/dw_chinese_dict_bundle.h"

#include <exception>
#include <memory>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_dict_bundle.h"
#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

namespace dwsinger2 {

bool LoadChineseDict(StreamDictionary& dictionary, const char* language,
                     const std::function<void(const Configuration&)>& configure,
                     const std::vector<GraphemeToPinyinConverter*>& grapheme_stages,
                     PinyinToPhonemeConverter& phoneme_stage) {
  try {
    DictBundleReader reader(dictionary.Get(language, CHINESE_DICT_FILE));
    Configuration configuration;
    if (!reader.ReadHeader(configuration)) return false;
    configure(configuration);
    for (GraphemeToPinyinConverter* stage : grapheme_stages) {
      if (!reader.LoadSection([stage](IInputStream& table) { return stage->LoadTable(table); })) return false;
    }
    return reader.LoadSection([&](IInputStream& table) {
      return phoneme_stage.LoadFromStream(table, dictionary.Get(language, CHINESE_INITIAL_MODEL_FILE),
                                          dictionary.Get(language, CHINESE_FINAL_MODEL_FILE));
    });
  } catch (const std::exception&) {
    // A missing entry or a damaged bundle fails the load like a table that does not load.
    return false;
  }
}

bool CompileChineseDict(const std::string& source_directory, const std::string& destination_directory,
                        const std::string& language, const std::string& configuration_file,
                        const std::vector<std::string>& table_files) {
  const std::string source = source_directory + "/" + language;
  const std::string destination = destination_directory + "/" + language;
  std::vector<std::string> sections;
  for (const std::string& table_file : table_files) sections.push_back(source + table_file);
  if (!CompileDictBundle(source + configuration_file, sections, destination + CHINESE_DICT_FILE)) return false;
  if (!CopyFile(source + CHINESE_INITIAL_MODEL_FILE, destination + CHINESE_INITIAL_MODEL_FILE)) return false;
  return CopyFile(source + CHINESE_FINAL_MODEL_FILE, destination + CHINESE_FINAL_MODEL_FILE);
}

bool LoadChineseDictFolder(const std::string& directory, const std::string& language,
                           const std::function<bool(StreamDictionary&)>& load) {
  StreamDictionary dictionary;
  std::vector<std::unique_ptr<InputFile>> files;
  for (const char* name : {CHINESE_DICT_FILE, CHINESE_INITIAL_MODEL_FILE, CHINESE_FINAL_MODEL_FILE}) {
    const std::string path = directory + "/" + language + name;
    files.push_back(std::make_unique<InputFile>(path, InputFile::TYPE_BINARY));
    if (!files.back()->IsValid()) return false;
    dictionary.Add(true, path, *files.back());
  }
  return load(dictionary);
}

}  // namespace dwsinger2
