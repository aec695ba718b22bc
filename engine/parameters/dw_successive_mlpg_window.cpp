/*
 * Smooths a parameter stream in one forward pass, where each output depends on the current frame
 * and on the output just before it. Static values sit at k and their deltas at D + k of the same
 * vector.
 */
#include "engine/parameters/dw_successive_mlpg_window.h"

#include <stdexcept>

namespace dwsinger2 {

int SuccessiveMlpgWindow::GetLeftWindowLength(std::size_t window) const {
  return window < 2 ? LEFT_WINDOW_WIDTH[window] : 0;
}

int SuccessiveMlpgWindow::GetRightWindowLength(std::size_t window) const {
  return window < 2 ? RIGHT_WINDOW_WIDTH[window] : 0;
}

void SuccessiveMlpgWindow::Mlpg(const std::vector<double*>& means, const std::vector<double*>& precisions,
                                std::size_t D, std::vector<double*>& outputs) const {
  if (means.size() != precisions.size())
    throw std::logic_error("Numbers of vector list for mean and inversed variance are different.");
  if (outputs.size() != means.size()) throw std::logic_error("Sizes of result is wrong.");
  for (std::size_t t = 0; t < means.size(); ++t) {
    for (std::size_t k = 0; k < D; ++k) {
      const double mean = means[t][k];
      const double delta_mean = means[t][D + k];
      const double precision = precisions[t][k];
      const double delta_precision = precisions[t][D + k];
      // The negated comparisons also catch NaN, and they keep a zero precision out of the division
      // below.
      if (t == 0 || outputs[t - 1] == nullptr || !(precision > 0.0) || !(delta_precision > 0.0)) {
        outputs[t][k] = mean;
        continue;
      }
      // Setting the cost's derivative to zero gives this weighted mean: precisions 1 and 4, mean
      // 3, delta mean 0.5 and previous output 1 give r = 1 and (2 + 3) / 2 = 2.5.
      const double r = 0.25 * delta_precision / precision;
      const double previous = outputs[t - 1][k];
      outputs[t][k] = ((2.0 * delta_mean + previous) * r + mean) / (r + 1.0);
    }
  }
}

}  // namespace dwsinger2
