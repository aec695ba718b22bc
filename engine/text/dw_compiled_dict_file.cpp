#include "engine/text/dw_compiled_dict_file.h"

#include "engine/foundation/dw_file_stream.h"

namespace dwsinger2 {

bool LanguageFolderEntries::OpenAs(const std::string& path, const char* file, unsigned int mode) {
  files_.push_back(std::make_unique<InputFile>(path, mode));
  if (!files_.back()->IsValid()) return false;
  dictionary_.Add(language_ + file, *files_.back());
  return true;
}

void ReadCompiledDictVersion(IInputStream& stream, const std::string& owner, unsigned short major,
                             unsigned short minor) {
  unsigned short file_major = 0;
  unsigned short file_minor = 0;
  stream >> file_major >> file_minor;
  if (file_major != major) {
    throw StreamException(owner + "::LoadCompiledDictFromStream() Major version is different.");
  }
  if (file_minor != minor) {
    throw StreamException(owner +
                          "::LoadCompiledDictFromStream() Minor version of model file is smaller than current code "
                          "version.");
  }
}

bool ReadBinaryFile(const std::string& path, const std::function<void(IInputStream&)>& read) {
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return false;
  try {
    read(file);
  } catch (const StreamException&) {
    return false;
  }
  return true;
}

bool WriteBinaryFileReplacing(const std::string& path, const std::function<void(IOutputStream&)>& write) {
  return WriteFileReplacing(path, OutputFile::TYPE_BINARY, write);
}

}  // namespace dwsinger2
