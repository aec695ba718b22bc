#include "engine/parameters/dw_calculate_new_position.h"

#include <cstdint>
#include <stdexcept>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

std::size_t CalculateNewPosition(std::size_t current, int offset, std::ios_base::seekdir direction) {
  if (direction == std::ios_base::beg) {
    if (offset < 0) throw SynthesizerException("Cannot seek. Out of range.");
    return static_cast<std::size_t>(offset);
  }
  if (direction == std::ios_base::cur) {
    const std::size_t sum = current + static_cast<std::size_t>(static_cast<long long>(offset));
    // Positions stay far below 2^31, so a sum that is negative as a 32-bit value went before frame 0.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(sum)) < 0)
      throw SynthesizerException("Cannot seek. Out of range.");
    return sum;
  }
  if (direction == std::ios_base::end)
    throw SynthesizerException("Cannot seek from end. (Only FROM_BEGIN and FROM_CURRENT are allowed)");
  throw std::invalid_argument("Invalid direction of seek.");
}

}  // namespace dwsinger2
