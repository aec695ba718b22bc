#pragma once

#include <cstddef>
#include <vector>

#include "engine/foundation/dw_sptk.h"
#include "engine/synthesis/vocoder/dw_excitation.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"

namespace dwsinger2 {

// Pulses and noise each shaped by an MLSA filter: the BAP vector is a cepstrum of per-bin voicing
// log-odds r, the noise passes a filter of amplitude 1 / (e^r + 1) and the pulses one of its complement.
class MlsaFilterBasedMixedExcitation : public IExcitation {
 public:
  explicit MlsaFilterBasedMixedExcitation(std::size_t bap_dimension);

  void SetWeights(double pulse, double voiced_noise, double unvoiced_noise) override;
  void SetBapThreshold(const std::vector<double>&) override {}
  void SetBapSigmoidGain(const std::vector<double>&) override {}
  // Throws std::logic_error "mcep2sp" or "sp2mcep" when a conversion fails.
  void Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) override;
  void End(double period) override;
  double GetExcitation() override;
  void Reset() override;

 private:
  double pulse_weight_ = 1.0;
  double voiced_noise_weight_ = 1.0;
  double unvoiced_noise_weight_ = 1.0;
  PitchPulseTrain pulses_;
  std::vector<double> log_odds_;
  std::vector<double> periodogram_;
  std::vector<double> cepstrum_;
  MlsaFilter noise_filter_;
  MlsaFilter pulse_filter_;
  GaussianRandomGenerator noise_;
};

}  // namespace dwsinger2
