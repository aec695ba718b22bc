/*
 * Switches per sample between the pulse train and noise; the noise generator advances only on
 * unvoiced samples, the pulse train only on voiced ones.
 */
#include "engine/synthesis/vocoder/dw_simple_excitation.h"

namespace dwsinger2 {

void SimpleExcitation::Start(double period, const double*, std::size_t, std::size_t frame_length) {
  pulses_.Start(period, frame_length);
}

double SimpleExcitation::GetExcitation() {
  if (!pulses_.IsVoiced()) return noise_.Get();
  const double pulse = pulses_.NextPulse();
  pulses_.Glide();
  return pulse;
}

void SimpleExcitation::Reset() {
  pulses_.Reset();
  noise_.Reset();
}

}  // namespace dwsinger2
