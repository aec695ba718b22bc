#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_block_decryptor.h"

namespace dwsinger2 {

class GraphemeToPinyinConverter;
class PinyinToPhonemeConverter;
class StreamDictionary;

// The entries of a Chinese language folder ("zh_CN" or "zh_TW"): the scrambled bundle holding the
// version, the configuration and the text tables, and the two CRF models beside it.
inline constexpr const char* CHINESE_DICT_FILE = "/dict.bin";
inline constexpr const char* CHINESE_INITIAL_MODEL_FILE = "/chinese.initial.bin";
inline constexpr const char* CHINESE_FINAL_MODEL_FILE = "/chinese.final.bin";

// Reads the plain content of a bundle in order: the header, then one table section after another.
class ChineseDictReader {
 public:
  static constexpr unsigned short MAJOR_VERSION = 1;
  static constexpr unsigned short MINOR_VERSION = 0;

  explicit ChineseDictReader(IInputStream& bundle) : plain_(bundle) {}

  // Reads both versions and the configuration; false, reading nothing more, for a version other
  // than 1.0. A short or damaged stream throws StreamException.
  bool ReadHeader(Configuration& configuration);
  // Reads the next section whole and answers what `load` answers for a stream of its bytes. A size
  // of 0, or a section shorter than its size, throws StreamException before `load` sees anything.
  bool LoadSection(const std::function<bool(IInputStream&)>& load);

 private:
  StreamBlockDecryptor plain_;
};

// Loads the bundle of `language` from the dictionary: `configure` receives its configuration, each
// of `grapheme_stages` in order one table section, and `phoneme_stage` the last section with the two
// models. False for another version, a stage that does not load, a missing entry or a damaged
// bundle; the stages are then left for the caller to clear.
bool LoadChineseDict(StreamDictionary& dictionary, const char* language,
                     const std::function<void(const Configuration&)>& configure,
                     const std::vector<GraphemeToPinyinConverter*>& grapheme_stages,
                     PinyinToPhonemeConverter& phoneme_stage);

// Writes destination/language/dict.bin from the source files under source/language (the
// configuration text, then each table file whole as one section, in order) and copies the two
// models beside it. Folders are not created. False when the bundle cannot be written, a source
// does not read, or a model copy fails; a bundle already begun is left as written.
bool CompileChineseDict(const std::string& source_directory, const std::string& destination_directory,
                        const std::string& language, const std::string& configuration_file,
                        const std::vector<std::string>& table_files);

// Opens directory/language's bundle, initial model and final model, in this order, registers them
// under their "language/name" keys and answers what `load` answers for that dictionary. False,
// before anything is read, when one of the three does not open.
bool LoadChineseDictFolder(const std::string& directory, const std::string& language,
                           const std::function<bool(StreamDictionary&)>& load);

}  // namespace dwsinger2
