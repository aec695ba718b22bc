#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Clamps each dimension to its own range. A frame whose first value is undefined is left whole.
// Frames of another vector length than the ranges end the stream.
class ParameterLimitter : public ParameterValueShaper {
 public:
  // Copies `count` minimums and maximums; a null array throws std::invalid_argument.
  ParameterLimitter(IRandomAccessParameter<double>& upstream, const double* minimum, const double* maximum,
                    std::size_t count);

  // Answers 0 for frames of the wrong length, after the upstream has advanced.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

 private:
  std::vector<double> minimum_;
  std::vector<double> maximum_;
};

}  // namespace dwsinger2
