#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// Checks whether an MLSA synthesis filter built from a mel-cepstrum stays within a magnitude bound, and
// modifies unstable coefficients so that it does. The gain-normalised cepstrum is transformed with an FFT;
// the filter counts as unstable when the largest bin magnitude exceeds the threshold.
class MlsaStabilityCheck {
 public:
  enum ModificationType {
    CLIPPING = 0,  // bins above the threshold are scaled down to it
    SCALING = 1,   // every bin is scaled by threshold / largest magnitude
  };

  // Work space of one caller; give each thread its own.
  struct Buffer {
    std::vector<double> real;
    std::vector<double> imaginary;
  };

  // In fast mode only the log amplitude at zero frequency of the gain-normalised cepstrum is checked (the
  // sum of its coefficients; no FFT, the length is unused): above the threshold every normalised coefficient
  // is scaled by threshold / that sum, whatever the modification type.
  MlsaStabilityCheck(std::size_t order, double alpha, double threshold, std::size_t fft_length,
                     ModificationType type, bool fast_mode = false);

  // False for a frame of another length than order + 1, |alpha| >= 1, a threshold <= 0, or an FFT length
  // that is not a power of two above the order; the coefficients are then untouched. Otherwise reports
  // in `is_stable` and rewrites the coefficients of an unstable frame; a stable frame is left as it was.
  bool Run(std::vector<double>* coefficients, bool* is_stable, Buffer* buffer) const;

 private:
  bool IsUsable() const;

  std::size_t order_;
  double alpha_;
  double threshold_;
  std::size_t fft_length_;
  ModificationType type_;
  bool fast_mode_;
};

}  // namespace dwsinger2
