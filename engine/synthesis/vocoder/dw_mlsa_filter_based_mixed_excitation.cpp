/*
 * Produces the excitation one sample at a time as the sum of filtered pulses and filtered noise.
 * Start turns the frame's BAP vector into a noise share per frequency bin, leaves the complement
 * to the pulses, and converts both back to cepstra for the two MLSA filters. GetExcitation then
 * draws on that state for each sample, and End closes the frame on the pulse train and both
 * filters.
 */
#include "engine/synthesis/vocoder/dw_mlsa_filter_based_mixed_excitation.h"

#include <cmath>
#include <stdexcept>

namespace dwsinger2 {

namespace {

constexpr std::size_t SHAPING_PADE_ORDER = 4;
constexpr double SHAPING_ALPHA = 0.55;

}  // namespace

MlsaFilterBasedMixedExcitation::MlsaFilterBasedMixedExcitation(std::size_t bap_dimension)
    : log_odds_(SPTK_HALF_SPECTRUM_BINS),
      periodogram_(SPTK_HALF_SPECTRUM_BINS),
      cepstrum_(bap_dimension),
      noise_filter_(bap_dimension),
      pulse_filter_(bap_dimension) {
  for (MlsaFilter* filter : {&noise_filter_, &pulse_filter_}) {
    filter->SetPadeOrder(SHAPING_PADE_ORDER);
    filter->SetAlpha(SHAPING_ALPHA);
  }
}

void MlsaFilterBasedMixedExcitation::SetWeights(double pulse, double voiced_noise, double unvoiced_noise) {
  pulse_weight_ = pulse;
  voiced_noise_weight_ = voiced_noise;
  unvoiced_noise_weight_ = unvoiced_noise;
}

void MlsaFilterBasedMixedExcitation::Start(double period, const double* bap, std::size_t bap_dimension,
                                           std::size_t frame_length) {
  pulses_.Start(period, frame_length);
  // The filters hold as many coefficients as they were built with; a frame of another width cannot feed them.
  if (bap_dimension == 0 || bap_dimension != cepstrum_.size() ||
      !SptkCepstrumToLogAmplitude(bap, bap_dimension - 1, log_odds_.data()))
    throw std::logic_error("mcep2sp");
  const std::size_t order = bap_dimension - 1;
  // Per bin, the noise's share of the amplitude; the pulses take the rest.
  std::vector<double>& noise_share = log_odds_;
  for (std::size_t k = 0; k < SPTK_HALF_SPECTRUM_BINS; ++k) {
    // noise_share is log_odds_ under another name, so each log-odds value is read here and
    // overwritten in place. A value of 0 gives 1 / (1 + 1) = 0.5, and large positive values push
    // the share towards 0.
    noise_share[k] = 1.0 / (std::exp(log_odds_[k]) + 1.0);
    // The share is an amplitude and the periodogram holds power, hence the square: 0.5 becomes
    // 0.25.
    periodogram_[k] = noise_share[k] * noise_share[k];
  }
  if (!SptkPeriodogramToCepstrum(periodogram_.data(), order, cepstrum_.data())) throw std::logic_error("sp2mcep");
  noise_filter_.StartOfFrame(cepstrum_.data(), frame_length, 0);
  for (std::size_t k = 0; k < SPTK_HALF_SPECTRUM_BINS; ++k) {
    const double pulse_share = 1.0 - noise_share[k];
    periodogram_[k] = pulse_share * pulse_share;
  }
  if (!SptkPeriodogramToCepstrum(periodogram_.data(), order, cepstrum_.data())) throw std::logic_error("sp2mcep");
  pulse_filter_.StartOfFrame(cepstrum_.data(), frame_length, 0);
}

void MlsaFilterBasedMixedExcitation::End(double period) {
  pulses_.End(period);
  noise_filter_.EndOfFrame();
  pulse_filter_.EndOfFrame();
}

double MlsaFilterBasedMixedExcitation::GetExcitation() {
  // One deviate is drawn per sample, voiced or not, so voicing does not shift the noise sequence.
  const double v = noise_.Get();
  double noise = v * unvoiced_noise_weight_;
  double pulse = 0.0;
  if (pulses_.IsVoiced()) {
    noise = v * voiced_noise_weight_;
    pulse = pulses_.NextPulse() * pulse_weight_;
    pulses_.Glide();
  }
  // Both filters run even when the pulse is 0, so they advance through the frame together.
  noise_filter_.Apply(1, &noise);
  pulse_filter_.Apply(1, &pulse);
  return noise + pulse;
}

void MlsaFilterBasedMixedExcitation::Reset() {
  pulses_.Reset();
  noise_filter_.Reset();
  pulse_filter_.Reset();
  noise_.Reset();
}

}  // namespace dwsinger2
