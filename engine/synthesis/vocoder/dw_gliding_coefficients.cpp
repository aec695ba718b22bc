/*
 * Lays coefficients, targets, per-sample steps and delay line out in one vector; StartGlide
 * derives the steps, and Settle ends a glide on its target.
 */
#include "engine/synthesis/vocoder/dw_gliding_coefficients.h"

#include <algorithm>

namespace dwsinger2 {

void GlidingCoefficients::Allocate(std::size_t count, std::size_t delay_length) {
  count_ = count;
  state_.assign(3 * count + delay_length, 0.0);
}

void GlidingCoefficients::StartGlide(std::size_t frame_length, std::size_t offset) {
  double* current = Current();
  const double* target = Target();
  double* increment = current + 2 * count_;
  for (std::size_t i = 0; i < count_; ++i) {
    // A frame without samples has nothing to glide across.
    increment[i] = frame_length == 0 ? 0.0 : (target[i] - current[i]) / static_cast<double>(frame_length);
    // Starting 10 samples into an 80-sample frame first covers 10/80 of the distance.
    if (offset > 0) current[i] += static_cast<double>(offset) * increment[i];
  }
}

void GlidingCoefficients::Settle() {
  if (!IsHeld()) return;
  // Replaces the rounding error of repeated additions with the exact target, from which the next
  // glide starts.
  std::copy(Target(), Target() + count_, Current());
}

std::vector<double> GlidingCoefficients::CurrentCopy() const {
  if (!IsHeld()) return {};
  return std::vector<double>(Current(), Current() + count_);
}

}  // namespace dwsinger2
