#pragma once

#include <cstddef>

namespace dwsinger2 {

// A synthesis filter driven frame by frame: StartOfFrame sets the frame's coefficients, Apply filters
// samples in place while the coefficients glide from the previous frame's towards this frame's, and
// EndOfFrame settles on this frame's. Reset forgets the held frame and the filter's memory.
class IVocoderFilter {
 public:
  virtual ~IVocoderFilter() = default;
  virtual void SetAlpha(double alpha) = 0;
  // The first frame after a reset takes the coefficients at once; a later one glides across
  // frame_length samples, starting offset samples into the glide.
  virtual void StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) = 0;
  virtual void Apply(std::size_t count, double* samples) = 0;
  virtual void EndOfFrame() = 0;
  virtual void Reset() = 0;
};

}  // namespace dwsinger2
