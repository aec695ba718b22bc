#pragma once

#include <string>

#include "engine/foundation/dw_file_stream.h"

namespace dwsinger2::detail {

// Opens `path` in text mode and hands the file to `load` (a table's LoadFromStream); false when
// the file does not open or the reading throws a StreamException.
template <typename Load>
bool LoadLyricTableFile(const std::string& path, Load load) {
  InputFile file(path, InputFile::TYPE_NONE);
  if (!file.IsValid()) return false;
  try {
    return load(file);
  } catch (const StreamException&) {
    return false;
  }
}

}  // namespace dwsinger2::detail
