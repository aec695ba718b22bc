#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Replaces values by their reciprocals over a range of dimensions (variances into precisions),
// giving 0 for huge values and ±1e38 for values near 0. Undefined values are inverted like any
// other.
class ParameterInverter : public ParameterValueShaper {
 public:
  static constexpr double HUGE_VALUE = 1e19;   // at or beyond: inverted to 0
  static constexpr double TINY_VALUE = 1e-19;  // at or below in magnitude: inverted to ±INVERTED_TINY
  static constexpr double INVERTED_TINY = 1e38;

  // Covers every dimension until SetDimensionRange narrows it.
  explicit ParameterInverter(IRandomAccessParameter<double>& upstream) : ParameterValueShaper(upstream) {}

  // Covers [begin, end), cut at the vector length.
  void SetDimensionRange(std::size_t begin, std::size_t end) {
    begin_ = begin;
    end_ = end;
  }
  static double Invert(double value);

  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

 private:
  std::size_t begin_ = 0;
  std::size_t end_ = static_cast<std::size_t>(-1);
};

}  // namespace dwsinger2
