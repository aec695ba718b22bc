#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"

namespace dwsinger2 {

class GraphemeToPinyinConverter;
class PinyinToPhonemeConverter;
class StreamDictionary;

// The entries of a Chinese language folder ("zh_CN" or "zh_TW"): the scrambled bundle holding the
// version, the configuration and the text tables, and the two CRF models beside it.
inline constexpr const char* CHINESE_DICT_FILE = "/dict.bin";
inline constexpr const char* CHINESE_INITIAL_MODEL_FILE = "/chinese.initial.bin";
inline constexpr const char* CHINESE_FINAL_MODEL_FILE = "/chinese.final.bin";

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
// does not read, or a model copy fails; a missing source leaves an existing bundle as it was.
bool CompileChineseDict(const std::string& source_directory, const std::string& destination_directory,
                        const std::string& language, const std::string& configuration_file,
                        const std::vector<std::string>& table_files);

// Opens directory/language's bundle, initial model and final model, in this order, registers them
// under their "language/name" keys and answers what `load` answers for that dictionary. False,
// before anything is read, when one of the three does not open.
bool LoadChineseDictFolder(const std::string& directory, const std::string& language,
                           const std::function<bool(StreamDictionary&)>& load);

}  // namespace dwsinger2
