#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"

namespace dwsinger2 {

// The weights the user set for the whole song; the same at every position.
class GlobalInterpolationRatio : public IInterpolationRatio {
 public:
  // False, keeping the weights, for an empty list; otherwise stores the list normalised.
  bool SetGlobalRatio(const std::vector<double>& ratios);

  using IInterpolationRatio::GetRatio;
  // Ignores the index; true also while there are no weights.
  bool GetRatio(std::size_t index, double* out) const override;
  std::size_t Size() const override { return ratios_.size(); }
  const std::vector<double>& GetGlobalRatio() const { return ratios_; }

 private:
  std::vector<double> ratios_;
};

}  // namespace dwsinger2
