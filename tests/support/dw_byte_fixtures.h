#pragma once

#include <random>
#include <string>

#include "engine/foundation/dw_stream.h"

namespace dwtest {

// One scalar in the engine's binary encoding: Encoded(36u) is 24 00 00 00.
template <dwsinger2::StreamScalar T>
std::string Encoded(T value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// `size` bytes drawn from `random`.
std::string RandomBytes(unsigned long size, std::mt19937& random);

// Reads until the stream gives 0, asking for pieces of random size between 1 and `max_piece`.
std::string ReadInPieces(dwsinger2::IInputStream& stream, std::mt19937& random, unsigned long max_piece);

}  // namespace dwtest
