/*
 * Limits the log spectrum of a mel-cepstral frame in place. Run takes the gain term out of c(0),
 * measures what is left, either as a plain sum or as FFT bin magnitudes, and scales it down if it
 * exceeds the threshold. The gain is added back afterwards, so it is neither tested nor scaled.
 * The coefficients are written only at the very end of each path, so an early return leaves them
 * as they were.
 */
#include "engine/foundation/dw_mlsa_stability_check.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/dw_sptk.h"

namespace dwsinger2 {

MlsaStabilityCheck::MlsaStabilityCheck(std::size_t order, double alpha, double threshold,
                                       std::size_t fft_length, ModificationType type, bool fast_mode)
    : order_(order), alpha_(alpha), threshold_(threshold), fft_length_(fft_length), type_(type),
      fast_mode_(fast_mode) {}

bool MlsaStabilityCheck::IsUsable() const {
  // Written so that a NaN alpha or threshold fails the comparisons and is refused.
  return std::fabs(alpha_) < 1.0 && threshold_ > 0.0 &&
         (fast_mode_ || (fft_length_ > order_ && IsSptkFftrLength(fft_length_))) &&
         (type_ == CLIPPING || type_ == SCALING);
}

bool MlsaStabilityCheck::Run(std::vector<double>* coefficients, bool* is_stable, Buffer* buffer) const {
  if (coefficients == nullptr || is_stable == nullptr || buffer == nullptr) return false;
  if (coefficients->size() != order_ + 1 || !IsUsable()) return false;

  std::vector<double>& x = buffer->real;
  std::vector<double>& y = buffer->imaginary;
  const std::size_t length = fast_mode_ ? order_ + 1 : fft_length_;
  x.assign(length, 0.0);
  y.assign(length, 0.0);

  // Gain normalisation: the filter's response at z = -alpha is taken out of c(0).
  double gain = 0.0;
  double power = 1.0;
  // With alpha 0.5 and coefficients 1, 2, 4 the gain is 1 - 1 + 1 = 1, leaving 0, 2, 4 after the
  // subtraction.
  for (std::size_t m = 0; m <= order_; ++m) {
    x[m] = (*coefficients)[m];
    gain += x[m] * power;
    power *= -alpha_;
  }
  x[0] -= gain;
  if (fast_mode_) {
    double sum = 0.0;
    for (std::size_t m = 0; m <= order_; ++m) sum += x[m];
    *is_stable = !(sum > threshold_);
    if (*is_stable) return true;
    // The sum is above a positive threshold here, so the ratio lies between 0 and 1. For 0, 2, 4
    // and threshold 3 it is 0.5, giving 0, 1, 2, and 1, 1, 2 once the gain of 1 is back.
    const double ratio = threshold_ / sum;
    for (std::size_t m = 0; m <= order_; ++m) (*coefficients)[m] = x[m] * ratio;
    (*coefficients)[0] += gain;
    return true;
  }
  if (!SptkFftr(x.data(), y.data(), fft_length_)) return false;

  const std::size_t half = fft_length_ / 2;
  double largest = 0.0;
  // The input is real, so the bins above half mirror those below with equal magnitudes and need no
  // look.
  for (std::size_t k = 0; k <= half; ++k) largest = std::max(largest, std::hypot(x[k], y[k]));
  *is_stable = !(largest > threshold_);
  if (*is_stable) return true;

  if (type_ == CLIPPING) {
    for (std::size_t k = 0; k <= half; ++k) {
      const double magnitude = std::hypot(x[k], y[k]);
      if (!(magnitude > threshold_)) continue;
      const double ratio = threshold_ / magnitude;
      x[k] *= ratio;
      y[k] *= ratio;
      // The mirror bin must shrink equally or the inverse would no longer be real. For length 8,
      // bin 1 pairs with 7 and 3 with 5; bins 0 and 4 have no partner, and for bin 0 the index
      // would fall outside the array.
      if (k != 0 && k != half) {
        x[fft_length_ - k] *= ratio;
        y[fft_length_ - k] *= ratio;
      }
    }
  } else {
    const double ratio = threshold_ / largest;
    for (std::size_t k = 0; k < fft_length_; ++k) {
      x[k] *= ratio;
      y[k] *= ratio;
    }
  }
  if (!SptkIfft(x.data(), y.data(), fft_length_)) return false;
  x[0] += gain;
  std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(order_ + 1), coefficients->begin());
  return true;
}

}  // namespace dwsinger2
