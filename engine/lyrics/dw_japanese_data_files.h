#pragma once

#include <string>

#include "engine/lyrics/dw_word_checksum.h"

namespace dwsinger2 {

// A data file of the Japanese analyser: its entry name and the checksum of the shipped file.
struct JapaneseDataFile {
  const char* name;
  WordChecksumValue checksum;
};

extern const JapaneseDataFile JAPANESE_TABLE_FILE;   // "/japanese.utf_8.table"
extern const JapaneseDataFile JAPANESE_CONF_FILE;    // "/japanese.utf_8.conf"
extern const JapaneseDataFile JAPANESE_MACRON_FILE;  // "/japanese.macron"
// The three, in the order the directory loader checks them.
extern const JapaneseDataFile JAPANESE_DATA_FILES[3];

// The file at `path` opens and its word count and XOR equal `expected`.
bool IsShippedDataFile(const std::string& path, const WordChecksumValue& expected);

}  // namespace dwsinger2
