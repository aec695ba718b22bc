/*
 * Supplies the addition step of a style stage: the base class is handed the upstream, the ratios
 * and the table, and Apply() joins one value with one offset.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/synthesis/neural/dw_style_parameter_node.h"

namespace dwsinger2 {

// Adds the styles' offsets mixed by the frame's weights to the frames.
class StyleParameterShifter : public StyleParameterNode {
 public:
  // The table is taken by value and moved on, so a caller passing an rvalue hands over its rows
  // without a copy.
  StyleParameterShifter(IRandomAccessParameter<double>& upstream, const IInterpolationRatio& ratio,
                        std::vector<std::vector<double>> table, std::size_t begin)
      : StyleParameterNode(upstream, ratio, std::move(table), begin, 0.0,
                           {"StyleParameterShifter::Read() Failed to get interpolation ratio.",
                            "StyleParameterShifter::Read() Given index is out of range."}) {}

 protected:
  double Apply(double value, double offset) const override { return value + offset; }
};

}  // namespace dwsinger2
