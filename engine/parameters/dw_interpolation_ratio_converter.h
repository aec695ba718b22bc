#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"

namespace dwsinger2 {

// Maps the weights of one set of sources onto another through a matrix with one normalised row per
// source weight. The source is not owned.
class InterpolationRatioConverter : public IInterpolationRatio {
 public:
  explicit InterpolationRatioConverter(const IInterpolationRatio& source) : source_(source) {}

  // False, keeping the matrix, when it is empty, its first row is empty, its row count is not the
  // source's Size() or its rows differ in length.
  bool Set(const std::vector<std::vector<double>>& matrix);

  using IInterpolationRatio::GetRatio;
  // out[k] = sum over rows r of matrix[r][k] * source weight r; false, out untouched, when the
  // source fails.
  bool GetRatio(std::size_t index, double* out) const override;
  // The length of the rows; 0 before a successful Set.
  std::size_t Size() const override { return matrix_.empty() ? 0 : matrix_.front().size(); }

 private:
  const IInterpolationRatio& source_;
  std::vector<std::vector<double>> matrix_;
};

}  // namespace dwsinger2
