/*
 * Scales upstream frames by style factors; the base class reads and mixes, then calls Apply for
 * each defined value.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/synthesis/neural/dw_style_parameter_node.h"

namespace dwsinger2 {

// Multiplies the frames by the styles' factors mixed by the frame's weights.
class StyleParameterMultiplier : public StyleParameterNode {
 public:
  // 1.0 is the neutral value because multiplying by it changes nothing.
  StyleParameterMultiplier(IRandomAccessParameter<double>& upstream, const IInterpolationRatio& ratio,
                           std::vector<std::vector<double>> table, std::size_t begin)
      : StyleParameterNode(upstream, ratio, std::move(table), begin, 1.0,
                           {"Cannot get interpolation ratio.",
                            "StyleParameterMultiplier::Read() Given index is out of range."}) {}

 protected:
  // Weights 0.5 and 0.5 on factors 1.0 and 1.5 mix to 1.25, turning 200 into 250.
  double Apply(double value, double factor) const override { return value * factor; }
};

}  // namespace dwsinger2
