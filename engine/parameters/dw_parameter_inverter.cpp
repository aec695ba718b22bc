/*
 * Replaces each value in a range of dimensions by its reciprocal, in place on the upstream's
 * frames, with fixed results at both extremes so that no division by 0 takes place.
 */
#include "engine/parameters/dw_parameter_inverter.h"

#include <algorithm>

namespace dwsinger2 {

double ParameterInverter::Invert(double value) {
  if (value >= HUGE_VALUE || value <= -HUGE_VALUE) return 0;
  // Zero of either sign lands here and gives 1e38, while -1e-20 goes to the next line and gives
  // -1e38.
  if (value >= 0 && value <= TINY_VALUE) return INVERTED_TINY;
  if (value < 0 && value >= -TINY_VALUE) return -INVERTED_TINY;
  return 1 / value;
}

std::size_t ParameterInverter::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = Upstream().Read(count, frames);
  const std::size_t end = std::min(end_, frames.GetParameterVectorLength());
  for (std::size_t k = 0; k < n; ++k) {
    double* vector = frames.FrameParameterVector(k);
    for (std::size_t d = begin_; d < end; ++d) vector[d] = Invert(vector[d]);
  }
  return n;
}

}  // namespace dwsinger2
