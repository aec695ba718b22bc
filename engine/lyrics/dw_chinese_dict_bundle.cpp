#include "engine/lyrics/dw_chinese_dict_bundle.h"

#include <exception>
#include <memory>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_stream_block_encryptor.h"
#include "engine/foundation/dw_stream_dictionary.h"
#include "engine/lyrics/dw_grapheme_to_pinyin_converter.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

namespace dwsinger2 {

bool ChineseDictReader::ReadHeader(Configuration& configuration) {
  unsigned short major = 0;
  unsigned short minor = 0;
  plain_ >> major >> minor;
  if (major != MAJOR_VERSION || minor != MINOR_VERSION) return false;
  plain_ >> configuration;
  return true;
}

bool ChineseDictReader::LoadSection(const std::function<bool(IInputStream&)>& load) {
  unsigned long long size = 0;
  plain_ >> size;
  if (size == 0) throw StreamException("Failed to read a dictionary section: its size is 0");
  // Read whole first, so that a bundle cut inside the section fails instead of loading part of a table.
  const std::vector<unsigned char> bytes = ReadArray<unsigned char>(plain_, size);
  ConstMemoryStream section(bytes.data(), bytes.size());
  return load(section);
}

bool LoadChineseDict(StreamDictionary& dictionary, const char* language,
                     const std::function<void(const Configuration&)>& configure,
                     const std::vector<GraphemeToPinyinConverter*>& grapheme_stages,
                     PinyinToPhonemeConverter& phoneme_stage) {
  try {
    ChineseDictReader reader(dictionary.Get(language, CHINESE_DICT_FILE));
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
  OutputFile bundle(destination + CHINESE_DICT_FILE, OutputFile::TYPE_BINARY);
  if (!bundle.IsValid()) return false;
  try {
    StreamBlockEncryptor plain(bundle);
    plain << ChineseDictReader::MAJOR_VERSION << ChineseDictReader::MINOR_VERSION;
    Configuration configuration;
    if (!configuration.Load(source + configuration_file)) return false;
    plain << configuration;
    for (const std::string& table_file : table_files) {
      InputFile table(source + table_file, InputFile::TYPE_BINARY);
      if (!table.IsValid()) return false;
      MemoryStream bytes;
      table >> bytes;
      plain << static_cast<unsigned long long>(bytes.GetBuffer().size()) << bytes;
    }
    if (!plain.Flush()) return false;
  } catch (const StreamException&) {
    return false;
  }
  bundle.Close();
  if (!bundle.IsValid()) return false;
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
