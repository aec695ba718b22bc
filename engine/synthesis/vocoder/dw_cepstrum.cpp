/*
 * Converts cepstra by recursion: filter coefficients are computed from the highest order down, and
 * warping feeds in the input coefficients last first.
 */
#include "engine/synthesis/vocoder/dw_cepstrum.h"

#include <algorithm>

namespace dwsinger2 {

void MelCepstrumToMlsaFilter(const double* mc, std::size_t order, double alpha, double* b) {
  if (alpha == 0.0) {
    std::copy(mc, mc + order + 1, b);
    return;
  }
  const double gain = std::clamp(mc[0], -5.0, 10.0);
  b[order] = mc[order];
  // Runs downward because b[i] needs the finished b[i + 1]. With alpha 0.5 and mc {1, 4, 2}, b[2]
  // = 2, b[1] = 4 - 1 = 3 and b[0] = 1 - 1.5 = -0.5.
  for (std::size_t i = order; i-- > 1;) b[i] = mc[i] - alpha * b[i + 1];
  if (order > 0)
    b[0] = gain - alpha * b[1];
  else
    b[0] = gain;
}

void TransformFrequency(const double* u, std::size_t input_order, double alpha, double* w, std::size_t output_order,
                        std::vector<double>& work) {
  work.assign(2 * (output_order + 1), 0.0);
  double* g = work.data();
  double* d = g + output_order + 1;
  const double beta = 1.0 - alpha * alpha;
  for (std::size_t i = input_order + 1; i-- > 0;) {
    // Keeps the previous pass in d, since g[j] mixes old neighbours with the new g[j - 1].
    std::copy(g, g + output_order + 1, d);
    g[0] = u[i] + alpha * d[0];
    if (output_order >= 1) g[1] = beta * d[0] + alpha * d[1];
    for (std::size_t j = 2; j <= output_order; ++j) g[j] = d[j - 1] + alpha * (d[j] - g[j - 1]);
  }
  std::copy(g, g + output_order + 1, w);
}

}  // namespace dwsinger2
