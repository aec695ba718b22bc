/*
 * Supplies repeatable noise one value per Get, as Gaussian deviates or as a two-valued sequence;
 * Reset restores the starting state.
 */
#include "engine/synthesis/vocoder/dw_random_generator.h"

#include <cmath>

namespace dwsinger2 {

double GaussianRandomGenerator::NextUniform() {
  state_ = state_ * 1103515245u + 12345u;
  // Bits 16 to 30 give 0 to 32767, scaled so that 0 becomes -1 and 32767 becomes 1.
  return 2.0 * (static_cast<double>((state_ >> 16) % 32768) / 32767.0) - 1.0;
}

double GaussianRandomGenerator::Get() {
  if (pending_) {
    pending_ = false;
    return u2_ * factor_;
  }
  pending_ = true;
  double s = 0.0;
  // Redraws points outside the unit circle and the centre, where log(s) / s is undefined.
  do {
    u1_ = NextUniform();
    u2_ = NextUniform();
    s = u1_ * u1_ + u2_ * u2_;
  } while (s <= 0.0 || s > 1.0);
  factor_ = std::sqrt(-2.0 * std::log(s) / s);
  return u1_ * factor_;
}

void GaussianRandomGenerator::Reset() {
  pending_ = false;
  state_ = 1;
  u1_ = u2_ = factor_ = 0.0;
}

double SequenceRandomGenerator::Get() {
  const std::uint32_t r = register_;
  const double value = (r & 2u) ? 1.0 : -1.0;
  const std::uint32_t feedback = ((r >> 1) ^ (r >> 29)) & 1u;
  register_ = (r >> 1) | (feedback << 31);
  return value;
}

void SequenceRandomGenerator::Reset() { register_ = INITIAL_REGISTER; }

}  // namespace dwsinger2
