#include "app/services/replace_file_contents.h"

bool WriteFileThroughTemporary(const juce::File& file, const juce::MemoryBlock& bytes) {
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
