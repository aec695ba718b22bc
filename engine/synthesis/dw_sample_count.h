#pragma once

#include <cstdint>
#include <limits>

namespace dwsinger2 {

// A non-negative sample or frame count computed in double, truncated toward zero: 0 for negative or
// NaN values, the largest count for values beyond 64 bits.
inline std::uint64_t TruncateToCount(double value) {
  if (!(value >= 0.0)) return 0;
  if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

}  // namespace dwsinger2
