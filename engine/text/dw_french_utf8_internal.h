#pragma once

#include <cstddef>
#include <string>

namespace dwsinger2::detail {

// The number of UTF-8 characters of `s`, stepping from first byte to first byte.
std::size_t CountUtf8StringLength(const std::string& s);
// The byte index reached by stepping `count` characters from byte `start`. Throws std::out_of_range
// when a step starts at or beyond the end and std::runtime_error when a character runs past it.
std::size_t GetUtf8ByteIdx(const std::string& s, std::size_t count, std::size_t start);

}  // namespace dwsinger2::detail
