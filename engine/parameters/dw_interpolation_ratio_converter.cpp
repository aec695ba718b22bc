/*
 * Multiplies the source's weight vector by a matrix that Set has checked and normalised row by
 * row.
 */
#include "engine/parameters/dw_interpolation_ratio_converter.h"

#include <algorithm>

namespace dwsinger2 {

bool InterpolationRatioConverter::Set(const std::vector<std::vector<double>>& matrix) {
  if (matrix.empty() || matrix.front().empty() || matrix.size() != source_.Size()) return false;
  const std::size_t width = matrix.front().size();
  for (const std::vector<double>& row : matrix) {
    if (row.size() != width) return false;
  }
  // Assigned only after each row has passed, so a refused matrix leaves the old one in use.
  matrix_ = matrix;
  for (std::vector<double>& row : matrix_) NormalizeRatio(row.data(), row.size());
  return true;
}

bool InterpolationRatioConverter::GetRatio(std::size_t index, double* out) const {
  std::vector<double> weights;
  if (!source_.GetRatio(index, weights)) return false;
  const std::size_t size = Size();
  // The products are added up in out, so it must start at zero. Rows {0.25, 0.75} and {1, 0} with
  // weights 0.5 and 0.5 give 0.625 and 0.375.
  std::fill(out, out + size, 0.0);
  // The source may have changed its size since Set: rows without a weight add nothing.
  for (std::size_t r = 0; r < matrix_.size() && r < weights.size(); ++r) {
    for (std::size_t k = 0; k < matrix_[r].size(); ++k) out[k] += matrix_[r][k] * weights[r];
  }
  return true;
}

}  // namespace dwsinger2
