#include "engine/synthesis/vocoder/dw_excitation.h"

#include <cmath>

namespace dwsinger2 {

void PitchPulseTrain::Start(double period, std::size_t frame_length) {
  if (period != 0.0 && period_ != 0.0) {
    slope_ = frame_length == 0 ? 0.0 : (period - period_) / static_cast<double>(frame_length);
    return;
  }
  // A voiced run starts with a pulse on its first sample.
  slope_ = 0.0;
  period_ = period;
  phase_ = period;
}

double PitchPulseTrain::NextPulse() {
  phase_ += 1.0;
  double pulse = 0.0;
  if (period_ <= phase_) {
    pulse = std::sqrt(period_);
    phase_ -= period_;
  }
  return pulse;
}

void PitchPulseTrain::Reset() { period_ = slope_ = phase_ = 0.0; }

}  // namespace dwsinger2
