#include "app/wrapper/adaptive_mel_cepstral_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

// Host samples come at 16-bit scale; the analysis runs on +-1.0.
constexpr double FROM_SIXTEEN_BIT = 1.0 / 32768.0;

}  // namespace

AdaptiveMelCepstralAnalysis::AdaptiveMelCepstralAnalysis() : AdaptiveMelCepstralAnalysis(Configuration()) {}

AdaptiveMelCepstralAnalysis::AdaptiveMelCepstralAnalysis(const Configuration& configuration)
    : configuration_(configuration),
      stability_check_(configuration.order, configuration.alpha, configuration.stability_threshold, 0,
                       dwsinger2::MlsaStabilityCheck::SCALING, true) {}

void AdaptiveMelCepstralAnalysis::Prepare(Buffer& buffer) const {
  if (buffer.inverse_filter != nullptr) return;
  const std::size_t count = configuration_.order + 1;
  buffer.coefficients.assign(count, 0.0);
  buffer.inverse_coefficients.assign(count, 0.0);
  buffer.delay.assign(count, 0.0);
  buffer.gradient.assign(configuration_.order, 0.0);
  // The stability check runs in fast mode, on the M + 1 coefficients.
  buffer.stability.real.reserve(count);
  buffer.stability.imaginary.reserve(count);
  buffer.inverse_filter = std::make_unique<dwsinger2::MlsaFilter>(count);
  buffer.inverse_filter->SetPadeOrder(configuration_.pade_order);
  buffer.inverse_filter->SetAlpha(configuration_.alpha);
}

void AdaptiveMelCepstralAnalysis::Reset(Buffer& buffer) const {
  Prepare(buffer);
  buffer.previous_error = 0.0;
  buffer.previous_epsilon = 1.0;
  for (std::vector<double>* values : {&buffer.coefficients, &buffer.inverse_coefficients, &buffer.delay,
                                      &buffer.gradient}) {
    std::fill(values->begin(), values->end(), 0.0);
  }
  // The filter forgets its frame and delay line; the next frame lays them out again in the kept storage.
  if (buffer.inverse_filter != nullptr) buffer.inverse_filter->Reset();
}

double AdaptiveMelCepstralAnalysis::Run(double sample, Buffer& buffer, std::vector<double>& cepstrum) const {
  Prepare(buffer);
  const Configuration& c = configuration_;
  const std::size_t order = c.order;
  std::vector<double>& b = buffer.coefficients;
  std::vector<double>& phi = buffer.delay;
  std::vector<double>& g = buffer.gradient;

  // The prediction error: the sample through the inverse of the filter learnt so far, without gain.
  std::vector<double>& inverse = buffer.inverse_coefficients;
  inverse[0] = 0.0;
  for (std::size_t m = 1; m <= order; ++m) inverse[m] = -b[m];
  dwsinger2::MlsaFilter& filter = *buffer.inverse_filter;
  filter.StartOfFrame(inverse.data(), 1, 0);
  filter.EndOfFrame();
  double e = sample * FROM_SIXTEEN_BIT;
  filter.Apply(1, &e);

  // The past errors: phi_m is the error m samples back.
  phi[0] = buffer.previous_error;
  for (std::size_t m = order; m >= 1; --m) phi[m] = phi[m - 1];

  const bool rising = e * e > buffer.previous_epsilon;
  const double lambda = rising ? c.forgetting_factor_rising : c.forgetting_factor;
  const double tau = rising ? c.momentum_rising : c.momentum;
  const double epsilon = std::max(lambda * buffer.previous_epsilon + (1.0 - lambda) * e * e, c.min_epsilon);
  const double mu = c.step_size_factor / (static_cast<double>(order) * epsilon);
  for (std::size_t m = 1; m <= order; ++m) {
    g[m - 1] = tau * g[m - 1] - 2.0 * (1.0 - tau) * e * phi[m];
    b[m] -= mu * g[m - 1];
  }
  b[0] = 0.5 * std::log(epsilon);
  const double sigma = std::sqrt(epsilon);
  buffer.previous_error = e;
  buffer.previous_epsilon = epsilon;

  // An unstable cepstrum is replaced by its scaled form before the next sample is filtered.
  cepstrum.assign(b.begin(), b.end());
  bool stable = true;
  if (stability_check_.Run(&cepstrum, &stable, &buffer.stability) && !stable) b = cepstrum;
  return c.normalise_error ? e / sigma : e;
}
