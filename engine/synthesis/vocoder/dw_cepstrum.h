#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// The MLSA filter coefficients b[0 .. order] of the mel-cepstrum mc[0 .. order]; mc and b may be the
// same array. With alpha 0 b is mc; otherwise mc[0] is first clamped to [-5, 10] to keep the gain finite.
void MelCepstrumToMlsaFilter(const double* mc, std::size_t order, double alpha, double* b);

// Warps the cepstrum u[0 .. input_order] by alpha into w[0 .. output_order]. `work` is resized to
// 2 (output_order + 1) and reused; u and w must not overlap.
void TransformFrequency(const double* u, std::size_t input_order, double alpha, double* w, std::size_t output_order,
                        std::vector<double>& work);

}  // namespace dwsinger2
