#include "engine/foundation/dw_stream_dictionary.h"

#include <limits>
#include <stdexcept>

namespace dwsinger2 {

void StreamDictionary::Add(const std::string& key, IInputRandomAccessStream& stream) {
  entries_.try_emplace(key, Entry{&stream, stream.GetPosition()});
}

void StreamDictionary::Add(bool with_parent_directory, const std::string& path, IInputRandomAccessStream& stream) {
  Add(GetKeyFromFilePath(path, with_parent_directory ? 1 : 0), stream);
}

std::string StreamDictionary::GetKeyFromFilePath(const std::string& path, unsigned long depth) const {
  // Searching before position 0 wraps to the end of the path, as rfind does with npos.
  std::string::size_type limit = path.size();
  for (unsigned long i = 0; i <= depth; ++i) {
    limit = path.rfind('/', limit - 1);
    if (limit == std::string::npos) {
      return path;
    }
  }
  return path.substr(limit + 1);
}

IInputRandomAccessStream& StreamDictionary::Get(const std::string& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) {
    throw std::out_of_range("StreamDictionary::Get(): unknown key: " + key);
  }
  const Entry& entry = found->second;
  // Seek takes a signed 32-bit offset; a start beyond it cannot be reached.
  if (entry.start > static_cast<unsigned long long>(std::numeric_limits<int>::max()) ||
      entry.stream->Seek(static_cast<int>(entry.start), std::ios_base::beg) != entry.start) {
    throw std::runtime_error("StreamDictionary::Get(): failed to seek to the beginning of the stream: " + key);
  }
  return *entry.stream;
}

IInputRandomAccessStream& StreamDictionary::Get(const char* directory, const char* name) {
  if (name == nullptr) {
    throw std::invalid_argument("StreamDictionary::Get() name is nullptr.");
  }
  if (directory == nullptr) {
    return Get(GetKeyFromFilePath(name, 0));
  }
  return Get(GetKeyFromFilePath(std::string(directory) + name, 1));
}

}  // namespace dwsinger2
