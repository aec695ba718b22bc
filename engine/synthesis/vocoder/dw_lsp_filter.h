#pragma once

#include <cstddef>
#include <vector>

#include "engine/synthesis/vocoder/dw_gliding_coefficients.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwsinger2 {

// The MGLSA (mel-generalized log spectrum approximation) filter of S cascaded stages, realising an
// envelope given as a gain and M line spectral pair frequencies in radians.
class LspFilter : public IVocoderFilter {
 public:
  // LSP frequencies to linear prediction coefficients by the sum and difference polynomials.
  class LspToLpcTransformer {
   public:
    explicit LspToLpcTransformer(std::size_t order);
    // lsp[0 .. M) → lpc[0 .. M]; lpc[0] is 1.
    void Transform(const double* lsp, double* lpc);

   private:
    std::size_t order_;
    bool odd_;
    std::size_t sum_factors_;
    std::size_t difference_factors_;
    std::vector<double> work_;
  };

  // Element 0 of each frame is the gain (its natural log with log_gain), elements 1 .. M the frequencies.
  // Zero stages throw std::logic_error.
  LspFilter(std::size_t coefficient_count, std::size_t stages, double gamma, bool log_gain);

  // Clamped to [-1, 0.6].
  void SetAlpha(double alpha) override;
  double GetAlpha() const { return alpha_; }

  void StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) override;
  void Apply(std::size_t count, double* samples) override;
  void EndOfFrame() override;
  void Reset() override;
  // Reset, and alpha back to its initial 0.55.
  void Clear();

  // The mel-generalized cepstrum c[0 .. M] (gamma, alpha of this filter) of the LSP frame lsp[0 .. M].
  void TransformLspToMgc(const double* lsp, double* mgc);
  // Converts u[0 .. input_order] (alpha1, gamma1) into w[0 .. output_order] (alpha2, gamma2).
  void TransformFrequencyAndGeneralizedCepstral(const double* u, std::size_t input_order, double alpha1, double gamma1,
                                                double* w, std::size_t output_order, double alpha2, double gamma2);

  // The filter coefficients used for the next sample; empty while no frame is held.
  std::vector<double> CurrentCoefficients() const;

 private:
  // The filter coefficients of the checked LSP frame in lsp_.
  void ConvertFrame(double* b);

  std::size_t count_;
  std::size_t stages_;
  double gamma_;
  bool log_gain_;
  double alpha_ = 0.55;
  // The delay line: one section of M + 1 values per stage.
  GlidingCoefficients coefficients_;
  std::vector<LspToLpcTransformer> transformer_;  // one when M > 0
  std::vector<double> lsp_;
  std::vector<double> work1_;
  std::vector<double> work2_;
};

}  // namespace dwsinger2
