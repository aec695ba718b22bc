#pragma once

#include <cstddef>
#include <vector>

#include "engine/synthesis/vocoder/dw_gliding_coefficients.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwsinger2 {

// The MLSA (mel log spectrum approximation) filter in Padé form, realising a mel-cepstral envelope of
// order M from frames of M + 1 mel-cepstral coefficients.
class MlsaFilter : public IVocoderFilter {
 public:
  explicit MlsaFilter(std::size_t coefficient_count);

  // Orders up to 4 give 4, above 7 give 7.
  void SetPadeOrder(std::size_t order);
  std::size_t GetPadeOrder() const { return pade_order_; }
  // Clamped to [-1, 0.6].
  void SetAlpha(double alpha) override;
  double GetAlpha() const { return alpha_; }

  void StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) override;
  void Apply(std::size_t count, double* samples) override;
  void EndOfFrame() override;
  void Reset() override;
  // Reset, and alpha back to its initial 0.55.
  void Clear();

  // The filter coefficients used for the next sample; empty while no frame is held.
  std::vector<double> CurrentCoefficients() const;

 private:
  double Apply(double x);
  // Length of the delay line for the Padé order.
  std::size_t DelayLength() const { return pade_order_ * (count_ + 4) + 3; }
  // Makes room for the coefficients and the delay line, so that a real-time caller's first frame allocates nothing.
  void ReserveState();

  std::size_t count_;
  std::size_t pade_order_ = 5;
  double alpha_ = 0.55;
  double beta_ = 1.0 - 0.55 * 0.55;
  // The delay line: 2 (pd + 1) values for the first stage, pd sections of M + 2 for the second, then its
  // pd + 1 stage outputs.
  GlidingCoefficients coefficients_;
};

}  // namespace dwsinger2
