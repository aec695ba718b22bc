#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"

namespace dwtest {

// Reads up to `frames` frames of `width` values from a node and answers the frames it delivered,
// one row each.
inline std::vector<std::vector<double>> ReadRows(dwsinger2::IRandomAccessParameter<double>& node, std::size_t frames,
                                                 std::size_t width) {
  dwsinger2::GeneratedParameters<double> out(frames, width);
  const std::size_t count = node.Read(frames, out);
  std::vector<std::vector<double>> rows;
  for (std::size_t i = 0; i < count; ++i)
    rows.emplace_back(out.FrameParameterVector(i), out.FrameParameterVector(i) + width);
  return rows;
}

}  // namespace dwtest
