/*
 * Multiplies values below 0 by one factor and values above 0 by another, in place on the
 * upstream's frames.
 */
#include "engine/parameters/dw_parameter_negative_positive_scale_changer.h"

namespace dwsinger2 {

std::size_t ParameterNegativePositiveScaleChanger::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = Upstream().Read(count, frames);
  if (negative_ == 1 && positive_ == 1) return n;
  const std::size_t length = frames.GetParameterVectorLength();
  for (std::size_t k = 0; k < n; ++k) {
    double* vector = frames.FrameParameterVector(k);
    for (std::size_t d = 0; d < length; ++d) {
      // The sign is tested once, before scaling: with factors -1 and 3, an input of -4 becomes 4
      // and is not then tripled.
      if (vector[d] < 0) {
        vector[d] *= negative_;
      } else if (vector[d] > 0) {
        vector[d] *= positive_;
      }
    }
  }
  return n;
}

}  // namespace dwsinger2
