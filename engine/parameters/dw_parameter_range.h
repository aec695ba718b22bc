#pragma once

#include <cstddef>

namespace dwsinger2 {

// Frames [begin, end) that background work should still cache; empty when begin >= end.
class ParameterRange {
 public:
  ParameterRange() = default;
  ParameterRange(std::size_t begin_frame, std::size_t end_frame) : begin(begin_frame), end(end_frame) {}
  virtual ~ParameterRange() = default;
  ParameterRange(const ParameterRange&) = default;
  ParameterRange& operator=(const ParameterRange&) = default;

  bool Empty() const { return begin >= end; }
  bool Contains(std::size_t first, std::size_t count) const {
    return begin <= first && first <= end && count <= end - first;
  }

  std::size_t begin = 0;
  std::size_t end = 0;
};

}  // namespace dwsinger2
