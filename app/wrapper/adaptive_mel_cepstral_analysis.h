#pragma once

// Adaptive cepstral analysis of a stream of host audio: each sample is inverse-filtered through the cepstrum
// learnt so far, and the prediction error, in units of its own running RMS, is the excitation that drives the
// vocoder in place of the one it would generate.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/foundation/dw_mlsa_stability_check.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"

class AdaptiveMelCepstralAnalysis {
 public:
  struct Configuration {
    std::size_t order = 29;
    std::size_t pade_order = 5;
    // All-pass constant of the inverse filter and the stability check; the delay line of past errors is
    // the plain one of 0.
    double alpha = 0.0;
    double min_epsilon = 1e-16;
    // Forgetting factors and momenta: "rising" when the squared error exceeds the previous epsilon.
    double forgetting_factor_rising = 0.966889016;
    double forgetting_factor = 0.9957999;
    double momentum_rising = 0.9827788;
    double momentum = 0.9367472;
    double step_size_factor = 0.1;
    // Divide the prediction error by the square root of epsilon.
    bool normalise_error = true;
    // Above this log amplitude at zero frequency the cepstrum is scaled back to it.
    double stability_threshold = 7.65;
  };

  // The running state of one stream; a fresh one starts the analysis over. Sized on first use.
  struct Buffer {
    double previous_error = 0.0;
    double previous_epsilon = 1.0;
    std::vector<double> coefficients;          // b_0 .. b_M
    std::vector<double> inverse_coefficients;  // 0, -b_1 .. -b_M
    std::vector<double> delay;                 // the past errors, phi_0 .. phi_M
    std::vector<double> gradient;              // g_1 .. g_M
    std::unique_ptr<dwsinger2::MlsaFilter> inverse_filter;
    dwsinger2::MlsaStabilityCheck::Buffer stability;
  };

  // The default configuration.
  AdaptiveMelCepstralAnalysis();
  explicit AdaptiveMelCepstralAnalysis(const Configuration& configuration);

  // One host sample at 16-bit scale in, its excitation value out. `cepstrum` is the workspace of the
  // stability check (sized to M + 1 here) and holds the latest cepstrum afterwards.
  double Run(double sample, Buffer& buffer, std::vector<double>& cepstrum) const;
  // Makes `buffer` analyse as a fresh one would, with its storage made or kept: Run allocates nothing after it.
  void Reset(Buffer& buffer) const;

  const Configuration& GetConfiguration() const { return configuration_; }

 private:
  void Prepare(Buffer& buffer) const;

  Configuration configuration_;
  dwsinger2::MlsaStabilityCheck stability_check_;
};
