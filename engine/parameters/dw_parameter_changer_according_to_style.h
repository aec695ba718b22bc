#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Shifts or scales a range of dimensions by an amount mixed from per-style values by the style
// weights in force at each frame. Undefined values stay. The ratio source is not owned.
class ParameterChangerAccordingToStyle : public ParameterValueShaper {
 public:
  static constexpr std::size_t CHANGE_NONE = 0;
  static constexpr std::size_t CHANGE_ADD = 1;
  static constexpr std::size_t CHANGE_MULTIPLY = 2;

  ParameterChangerAccordingToStyle(IRandomAccessParameter<double>& upstream, const IInterpolationRatio& ratio)
      : ParameterValueShaper(upstream), ratio_(ratio) {}

  // A style beyond the values counts 0 when adding and 1 when multiplying. Covers [begin, end).
  void SetChangeValue(std::size_t type, const std::vector<double>& values, std::size_t begin, std::size_t end);
  void Clear() { SetChangeValue(CHANGE_NONE, {}, 0, 0); }

  // A ratio source that fails throws SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

 private:
  const IInterpolationRatio& ratio_;
  std::size_t type_ = CHANGE_NONE;
  std::vector<double> values_;  // per style
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::vector<double> weights_;  // scratch for the ratio source's answer
};

}  // namespace dwsinger2
