/*
 * Forces each dimension of the upstream's frames into its own range, using bounds copied at
 * construction. Read needs frames exactly as wide as those ranges and reports the end of the
 * stream for others.
 */
#include "engine/parameters/dw_parameter_limitter.h"

#include <stdexcept>

namespace dwsinger2 {

namespace {

// Runs inside the initializer list because the arrays are read there, before the constructor's
// body could test them.
const double* Checked(const double* values) {
  if (values == nullptr) throw std::invalid_argument("ParameterLimitter() Input pinter is nullptr.");
  return values;
}

}  // namespace

ParameterLimitter::ParameterLimitter(IRandomAccessParameter<double>& upstream, const double* minimum,
                                     const double* maximum, std::size_t count)
    : ParameterValueShaper(upstream),
      minimum_(Checked(minimum), Checked(minimum) + count),
      maximum_(Checked(maximum), Checked(maximum) + count) {}

std::size_t ParameterLimitter::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = Upstream().Read(count, frames);
  if (n == 0) return 0;
  if (frames.GetParameterVectorLength() != minimum_.size()) return 0;
  // Zero-width frames have no first value, so the test of vector[0] below must not be reached.
  if (minimum_.empty()) return n;
  for (std::size_t k = 0; k < n; ++k) {
    double* vector = frames.FrameParameterVector(k);
    if (vector[0] == SYNTHESIZER_NO_DATA) continue;
    for (std::size_t d = 0; d < minimum_.size(); ++d) {
      // With a range of 0 to 1, -0.5 becomes 0 and 1.5 becomes 1; a NaN fails both comparisons and
      // stays.
      if (vector[d] < minimum_[d]) {
        vector[d] = minimum_[d];
      } else if (vector[d] > maximum_[d]) {
        vector[d] = maximum_[d];
      }
    }
  }
  return n;
}

}  // namespace dwsinger2
