#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Scales negative and positive values apart, in every dimension; 0 stays. Undefined values are
// scaled like any negative value.
class ParameterNegativePositiveScaleChanger : public ParameterValueShaper {
 public:
  explicit ParameterNegativePositiveScaleChanger(IRandomAccessParameter<double>& upstream)
      : ParameterValueShaper(upstream) {}

  void SetScale(double negative, double positive) {
    negative_ = negative;
    positive_ = positive;
  }
  void Clear() { SetScale(1, 1); }

  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

 private:
  double negative_ = 1;
  double positive_ = 1;
};

}  // namespace dwsinger2
