/*
 * Defines the data files with their expected checksums and tests a file on disk by streaming it
 * through a checksum in blocks.
 */
#include "engine/lyrics/dw_japanese_data_files.h"

#include "engine/foundation/dw_file_stream.h"
// Generated at build time from the files under data/.
#include "engine/lyrics/dw_japanese_data_checksums.h"

namespace dwsinger2 {

const JapaneseDataFile JAPANESE_TABLE_FILE{"/japanese.utf_8.table", JAPANESE_TABLE_CHECKSUM};
const JapaneseDataFile JAPANESE_CONF_FILE{"/japanese.utf_8.conf", JAPANESE_CONF_CHECKSUM};
const JapaneseDataFile JAPANESE_MACRON_FILE{"/japanese.macron", JAPANESE_MACRON_CHECKSUM};
// Copies the three entries, so they stay defined above it.
const JapaneseDataFile JAPANESE_DATA_FILES[3] = {JAPANESE_TABLE_FILE, JAPANESE_CONF_FILE, JAPANESE_MACRON_FILE};

bool IsShippedDataFile(const std::string& path, const WordChecksumValue& expected) {
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return false;
  WordChecksum checksum;
  try {
    unsigned char buffer[4096];
    // A count of 0 ends the loop; the last block may be partial, so `got` is passed on, not the
    // buffer size.
    for (unsigned long got = file.Read(buffer, sizeof buffer); got > 0; got = file.Read(buffer, sizeof buffer)) {
      checksum.Add(buffer, got);
    }
  } catch (const StreamException&) {
    return false;
  }
  return checksum.GetValue() == expected;
}

}  // namespace dwsinger2
