/*
 * Holds one list of interpolation weights, normalised when it is set, and copies it out whole; the
 * caller's buffer needs room for Size() values.
 */
#include "engine/parameters/dw_global_interpolation_ratio.h"

#include <algorithm>

namespace dwsinger2 {

bool GlobalInterpolationRatio::SetGlobalRatio(const std::vector<double>& ratios) {
  if (ratios.empty()) return false;
  ratios_ = ratios;
  NormalizeRatio(ratios_.data(), ratios_.size());
  return true;
}

bool GlobalInterpolationRatio::GetRatio(std::size_t, double* out) const {
  std::copy(ratios_.begin(), ratios_.end(), out);
  return true;
}

}  // namespace dwsinger2
