/*
 * Picks a folder closed to other users: the shared one when creating or checking it shows that it
 * is ours, else a fresh one for this call.
 */
#include "app/services/private_temporary_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// lstat looks at a link itself, so a link to a folder fails S_ISDIR. Mode 0755 fails, as 0755 &
// 077 leaves 055; 0700 passes.
bool IsOwnPrivateFolder(const juce::String& path) {
  struct stat info {};
  return ::lstat(path.toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

juce::File MakeProcessFolder(const juce::File& temporaryRoot, const juce::String& name) {
  std::string pattern = temporaryRoot.getChildFile(name + "-XXXXXX").getFullPathName().toStdString();
  // Replaces the X's within the buffer, so the name is read back from `pattern`.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return juce::File(juce::String::fromUTF8(pattern.c_str()));
}

}  // namespace

juce::File GetPrivateTemporaryFolder(const juce::File& temporaryRoot, const juce::String& name) {
  if (temporaryRoot.getFullPathName().isEmpty()) return {};
  const juce::File shared = temporaryRoot.getChildFile(name);
  const juce::String path = shared.getFullPathName();
  // mkdir never follows a link in the last component, so a folder it creates is ours alone.
  if (::mkdir(path.toRawUTF8(), S_IRWXU) == 0 || (errno == EEXIST && IsOwnPrivateFolder(path))) {
    if (IsOwnPrivateFolder(path)) return shared;
  }
  return MakeProcessFolder(temporaryRoot, name);
}
