#pragma once

#include <cstdint>

namespace dwsinger2 {

// One byte range of a voice file's data section, counted from the section's start; end inclusive.
struct StreamPosition {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

}  // namespace dwsinger2
