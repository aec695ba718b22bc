#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/dw_memory_stream.h"

namespace dwfuzz {

// The fuzzer's input: the first byte picks which reader a target runs, the rest is that reader's input.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : choice_(size == 0 ? 0 : data[0]), body_(size == 0 ? data : data + 1), body_size_(size == 0 ? 0 : size - 1) {}

  unsigned Choice(unsigned count) const { return choice_ % count; }
  // Bit `bit` of the choice byte above the part that Choice(count) uses, for a yes/no option.
  bool Flag(unsigned count, unsigned bit) const { return ((choice_ / count) >> bit) & 1U; }

  dwsinger2::ConstMemoryStream Stream() const { return {body_, body_size_}; }
  std::string Text() const { return {reinterpret_cast<const char*>(body_), body_size_}; }

 private:
  unsigned choice_;
  const std::uint8_t* body_;
  std::size_t body_size_;
};

// Walks are bounded so that one input stays quick however large the structure it loads.
constexpr unsigned long MAX_WALK = 4096;

}  // namespace dwfuzz
