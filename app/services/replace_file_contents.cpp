#include "app/services/replace_file_contents.h"

#include <filesystem>
#include <system_error>

bool WriteFileThroughTemporary(const juce::File& file, const juce::MemoryBlock& bytes) {
  // Only a regular file is replaced: a folder or a device at the path stays what it is.
  std::error_code error;
  if (file.exists() && !std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error)) return false;
  const juce::TemporaryFile temporary(file);
  {
    juce::FileOutputStream out(temporary.getFile(), 16384);
    if (!out.openedOk() || !out.write(bytes.getData(), bytes.getSize())) return false;
    out.flush();
    if (out.getStatus().failed()) return false;
  }
  // A short write into a full disk or past a size limit reports no error; the size on disk tells.
  if (temporary.getFile().getSize() != static_cast<juce::int64>(bytes.getSize())) return false;
  return temporary.overwriteTargetFileWithTemporary();
}
