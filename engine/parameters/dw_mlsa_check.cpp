/*
 * Each frame read from the upstream is tested in a scratch copy, and the copy goes back to the
 * caller's frame only when the check ran and found it unstable.
 */
#include "engine/parameters/dw_mlsa_check.h"

#include <algorithm>

namespace dwsinger2 {

// The check takes the order, one below the vector length; the zero case keeps the unsigned
// subtraction from wrapping.
MlsaCheck::MlsaCheck(IRandomAccessParameter<double>& upstream, std::size_t dimensions, double alpha)
    : upstream_(upstream),
      check_(dimensions == 0 ? 0 : dimensions - 1, alpha, THRESHOLD, FFT_LENGTH, MlsaStabilityCheck::SCALING) {}

std::size_t MlsaCheck::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = upstream_.Read(count, frames);
  const std::size_t length = frames.GetParameterVectorLength();
  frame_.resize(length);
  for (std::size_t i = 0; i < n; ++i) {
    double* vector = frames.FrameParameterVector(i);
    std::copy(vector, vector + length, frame_.begin());
    bool is_stable = true;
    if (check_.Run(&frame_, &is_stable, &buffer_) && !is_stable) std::copy(frame_.begin(), frame_.end(), vector);
  }
  return n;
}

}  // namespace dwsinger2
