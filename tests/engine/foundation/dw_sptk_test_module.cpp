// A shared object holding the SPTK wrapper, to prove that it links and runs inside one.
#include <vector>

#include "engine/foundation/dw_mlsa_stability_check.h"

// Runs a scaling check of order 24 (alpha 0.55, threshold 6, FFT length 256) on 25 coefficients in place.
// Answers -1 when the check refuses, else 1 for a stable frame and 0 for an unstable one.
extern "C" __attribute__((visibility("default"))) int dw_sptk_test_module_check(double* coefficients) {
  const dwsinger2::MlsaStabilityCheck check(24, 0.55, 6.0, 256, dwsinger2::MlsaStabilityCheck::SCALING);
  dwsinger2::MlsaStabilityCheck::Buffer buffer;
  std::vector<double> frame(coefficients, coefficients + 25);
  bool is_stable = false;
  if (!check.Run(&frame, &is_stable, &buffer)) return -1;
  for (int m = 0; m < 25; ++m) coefficients[m] = frame[m];
  return is_stable ? 1 : 0;
}
