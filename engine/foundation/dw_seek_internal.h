#pragma once

#include <limits>

namespace dwsinger2::detail {

// Moves `from` by a signed offset in full 64-bit range. False when the target would fall
// below 0 or beyond the largest position; `target` is then left untouched.
inline bool OffsetPosition(unsigned long from, long long offset, unsigned long& target) {
  if (offset < 0) {
    const unsigned long back = 0UL - static_cast<unsigned long>(offset);
    if (back > from) return false;
    target = from - back;
    return true;
  }
  const unsigned long forward = static_cast<unsigned long>(offset);
  if (forward > std::numeric_limits<unsigned long>::max() - from) return false;
  target = from + forward;
  return true;
}

}  // namespace dwsinger2::detail
