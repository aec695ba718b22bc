#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::detail {

// Reads `count` raw elements in slices, so that a corrupt count on a short stream fails at the
// stream's end instead of first allocating the whole declared size.
template <StreamScalar T>
std::vector<T> ReadArray(IInputStream& stream, uint64_t count) {
  constexpr uint64_t SLICE = 64 * 1024 / sizeof(T);
  std::vector<T> array;
  while (array.size() < count) {
    const size_t done = array.size();
    const size_t slice = static_cast<size_t>(std::min<uint64_t>(count - done, SLICE));
    array.resize(done + slice);
    ByteArrayReader reader(reinterpret_cast<unsigned char*>(array.data() + done), slice * sizeof(T));
    stream >> reader;
  }
  return array;
}

// Writes the elements as raw bytes without a count; nothing for an empty array.
template <StreamScalar T>
void WriteArray(IOutputStream& stream, const std::vector<T>& array) {
  if (array.empty()) return;
  stream << ByteArrayWriter(reinterpret_cast<const unsigned char*>(array.data()), array.size() * sizeof(T));
}

// The size as the u32 count of a stored form; `what` names the form in the overflow message.
inline unsigned int CountOf(size_t size, const char* what) {
  if (size >= std::numeric_limits<unsigned int>::max())
    throw std::overflow_error(std::string("Failed to save ") + what + ": " + std::to_string(size) +
                              " entries do not fit a 32-bit count");
  return static_cast<unsigned int>(size);
}

// Refuses a pool index of a loaded list or table that names no pattern of the pool.
inline void CheckPoolIndexes(const std::vector<unsigned int>& indexes, size_t pool_size, const char* what) {
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (indexes[i] >= pool_size) {
      throw StreamException(std::string("Failed to load ") + what + ": pattern index " + std::to_string(indexes[i]) +
                            " at entry " + std::to_string(i) + " is beyond the " + std::to_string(pool_size) +
                            " patterns of the pool");
    }
  }
}

}  // namespace dwsinger2::detail
