#pragma once

#include <cstddef>
#include <ios>

namespace dwsinger2 {

// The seek rule of every node that keeps its own position: from the beginning or from the current
// position, never from the end. A position past the end of the stream is accepted.
std::size_t CalculateNewPosition(std::size_t current, int offset, std::ios_base::seekdir direction);

}  // namespace dwsinger2
