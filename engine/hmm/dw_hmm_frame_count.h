#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace dwsinger2 {

// Frames in `seconds` at a sampling frequency and frame period, truncated. Times too long for a frame
// count (the unbounded default of some settings) give the largest count; negative or NaN times give 0.
inline std::size_t SecondsToFrameCount(double seconds, std::uint64_t sampling_frequency, std::uint64_t frame_period) {
  if (frame_period == 0) return 0;
  const double frames = static_cast<double>(sampling_frequency) * seconds / static_cast<double>(frame_period);
  if (!(frames > 0.0)) return 0;
  constexpr double LIMIT = static_cast<double>(std::numeric_limits<std::size_t>::max());
  if (frames >= LIMIT) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(frames);
}

}  // namespace dwsinger2
