#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"

namespace dwtest {

// Interpolation weights per position from a table of rows; positions beyond the table fail.
class TableRatio : public dwsinger2::IInterpolationRatio {
 public:
  using Rows = std::vector<std::vector<double>>;

  explicit TableRatio(Rows weights) : weights_(std::move(weights)) {}

  using dwsinger2::IInterpolationRatio::GetRatio;
  bool GetRatio(std::size_t index, double* out) const override {
    if (index >= weights_.size()) return false;
    std::copy(weights_[index].begin(), weights_[index].end(), out);
    return true;
  }
  // All rows of one length, except when a test wants an empty row.
  std::size_t Size() const override { return weights_.empty() ? 0 : weights_.front().size(); }

 private:
  Rows weights_;
};

}  // namespace dwtest
