#pragma once

#include <map>
#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

// Maps resource keys (en_US/dict.bin, japanese.macron) to caller-owned streams and the position
// at which each resource starts; several entries may share one stream.
class StreamDictionary {
 public:
  // Registers the stream under the key, starting at its current position. The first
  // registration of a key wins. The stream must outlive the dictionary's use.
  void Add(const std::string& key, IInputRandomAccessStream& stream);
  // Registers under the key derived from the path: with the parent directory when
  // `with_parent_directory`, else the file name alone.
  void Add(bool with_parent_directory, const std::string& path, IInputRandomAccessStream& stream);

  // The text after the (depth + 1)-th '/' from the end, or the whole path when it has fewer.
  std::string GetKeyFromFilePath(const std::string& path, unsigned long depth) const;
  bool HasKey(const std::string& key) const { return entries_.count(key) != 0; }

  // The key's stream, sought back to the entry start. Throws std::out_of_range for an unknown
  // key and std::runtime_error when the start cannot be reached.
  IInputRandomAccessStream& Get(const std::string& key);
  // Get of the key derived from directory + name (depth 1), or from name alone (depth 0) when
  // the directory is null. The name must not be null.
  IInputRandomAccessStream& Get(const char* directory, const char* name);

 private:
  struct Entry {
    IInputRandomAccessStream* stream;  // not owned
    unsigned long long start;
  };

  std::map<std::string, Entry> entries_;
};

}  // namespace dwsinger2
