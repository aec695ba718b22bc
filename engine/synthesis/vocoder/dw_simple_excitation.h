#pragma once

#include "engine/synthesis/vocoder/dw_excitation.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"

namespace dwsinger2 {

// Pulses in voiced frames, Gaussian noise in unvoiced ones; weights and BAP play no part.
class SimpleExcitation : public IExcitation {
 public:
  void SetWeights(double, double, double) override {}
  void SetBapThreshold(const std::vector<double>&) override {}
  void SetBapSigmoidGain(const std::vector<double>&) override {}
  void Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) override;
  void End(double period) override { pulses_.End(period); }
  double GetExcitation() override;
  void Reset() override;

 private:
  PitchPulseTrain pulses_;
  GaussianRandomGenerator noise_;
};

}  // namespace dwsinger2
