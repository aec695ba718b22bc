#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_mlpg_window_interface.h"

namespace dwsinger2 {

// A causal approximation of parameter generation: each frame is solved from the previous output
// alone, with the static window and a backward difference (offsets -1 and 0) whose delta is half
// the difference. Windows above 1 do not exist and answer 0 for both lengths.
class SuccessiveMlpgWindow : public IMlpgWindow {
 public:
  static constexpr int LEFT_WINDOW_WIDTH[] = {0, -1};
  static constexpr int RIGHT_WINDOW_WIDTH[] = {0, 0};

  int GetLeftWindowLength(std::size_t window) const override;
  int GetRightWindowLength(std::size_t window) const override;
  // Frame t, dimension k minimises p (c - mu)^2 + pd (0.5 (c - y) - mud)^2 with y the previous
  // output; the first frame, a frame after a null output and a frame without positive precisions
  // take the static mean.
  void Mlpg(const std::vector<double*>& means, const std::vector<double*>& precisions, std::size_t D,
            std::vector<double*>& outputs) const override;
};

}  // namespace dwsinger2
