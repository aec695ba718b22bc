#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Per-dimension bounds of an edited stream. A missing entry or SYNTHESIZER_NO_DATA means no bound.
class ParameterLimits {
 public:
  ParameterLimits() = default;
  ParameterLimits(std::vector<double> lower, std::vector<double> upper)
      : lower_(std::move(lower)), upper_(std::move(upper)) {}

  // Raises the value to the lower bound, then lowers it to the upper bound, of the dimension.
  double Clamp(std::size_t dimension, double value) const {
    if (dimension < lower_.size() && lower_[dimension] != SYNTHESIZER_NO_DATA && value < lower_[dimension])
      value = lower_[dimension];
    if (dimension < upper_.size() && upper_[dimension] != SYNTHESIZER_NO_DATA && value > upper_[dimension])
      value = upper_[dimension];
    return value;
  }

 private:
  std::vector<double> lower_;
  std::vector<double> upper_;
};

}  // namespace dwsinger2
