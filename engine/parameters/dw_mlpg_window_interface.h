#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// A set of delta windows (window 0 the static one) with the solver that turns frame PDFs into the
// static trajectory of maximum likelihood.
class IMlpgWindow {
 public:
  virtual ~IMlpgWindow() = default;
  // The leftmost offset with a non-zero coefficient (0 or negative).
  virtual int GetLeftWindowLength(std::size_t window) const = 0;
  // The rightmost offset with a non-zero coefficient (0 or positive).
  virtual int GetRightWindowLength(std::size_t window) const = 0;
  // means[t] and precisions[t] point at frame t's W * D means and precisions (element j * D + d is
  // window j, dimension d); outputs[t] at its D outputs. All lists have one entry per frame.
  virtual void Mlpg(const std::vector<double*>& means, const std::vector<double*>& precisions, std::size_t D,
                    std::vector<double*>& outputs) const = 0;
};

}  // namespace dwsinger2
