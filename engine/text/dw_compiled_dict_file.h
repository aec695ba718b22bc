#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_stream.h"
#include "engine/foundation/dw_stream_dictionary.h"

namespace dwsinger2 {

// Files of one language folder registered as entries of a StreamDictionary under the language name
// followed by the file name ("en_US/dict.bin"). The files stay open as long as this object.
class LanguageFolderEntries {
 public:
  // `language` is the folder name under `directory`.
  LanguageFolderEntries(std::string directory, std::string language)
      : directory_(std::move(directory)), language_(std::move(language)) {}

  // Opens the folder's `file` ("/dict.bin"); false when it cannot be opened.
  bool Open(const char* file, unsigned int mode) { return OpenAs(FolderPath(file), file, mode); }
  // Opens the file at `path` and registers it as the folder's `file`; false when it cannot be opened.
  bool OpenAs(const std::string& path, const char* file, unsigned int mode);

  std::string FolderPath(const char* file) const { return directory_ + "/" + language_ + file; }
  StreamDictionary& Dictionary() { return dictionary_; }

 private:
  std::string directory_;
  std::string language_;
  std::vector<std::unique_ptr<InputFile>> files_;
  StreamDictionary dictionary_;
};

// Reads the two version fields of a compiled dictionary and throws StreamException
// "<owner>::LoadCompiledDictFromStream() ..." when they are not `major` and `minor`.
void ReadCompiledDictVersion(IInputStream& stream, const std::string& owner, unsigned short major,
                             unsigned short minor);

// Reads the binary file at `path` with `read`; false when it cannot be opened or `read` throws StreamException.
bool ReadBinaryFile(const std::string& path, const std::function<void(IInputStream&)>& read);

// Writes the binary file at `path` with `write` through a temporary file beside it, which replaces `path`
// only when everything was written. False, with `path` untouched and no temporary left, when the
// temporary cannot be opened, `write` throws StreamException, or closing or renaming fails.
bool WriteBinaryFileReplacing(const std::string& path, const std::function<void(IOutputStream&)>& write);

}  // namespace dwsinger2
