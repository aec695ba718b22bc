#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2::detail {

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
