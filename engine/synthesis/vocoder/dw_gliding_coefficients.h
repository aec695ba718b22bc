#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// A synthesis filter's coefficients gliding linearly, sample by sample, from one frame's values to the
// next, kept in one allocation with the filter's delay line: current, target and per-sample increment
// coefficients, then the delay line. Empty until the first frame; Apply-time calls allocate nothing.
class GlidingCoefficients {
 public:
  bool IsHeld() const { return !state_.empty(); }
  // Lays out and zeroes the areas for `count` coefficients and a delay line of `delay_length` values.
  void Allocate(std::size_t count, std::size_t delay_length);
  // Makes room for Allocate(count, delay_length) without holding a frame.
  void Reserve(std::size_t count, std::size_t delay_length) { state_.reserve(3 * count + delay_length); }
  // Forgets the frame and the delay line.
  void Clear() { state_.clear(); }

  double* Current() { return state_.data(); }
  const double* Current() const { return state_.data(); }
  double* Target() { return state_.data() + count_; }
  double* Delay() { return state_.data() + 3 * count_; }

  // Glides from the current coefficients to the target across frame_length samples, starting `offset`
  // samples into the glide.
  void StartGlide(std::size_t frame_length, std::size_t offset);
  // One sample along the glide.
  void Step() {
    double* current = state_.data();
    const double* increment = current + 2 * count_;
    for (std::size_t i = 0; i < count_; ++i) current[i] += increment[i];
  }
  // Settles on the target (when a frame is held).
  void Settle();
  // A copy of the current coefficients; empty while no frame is held.
  std::vector<double> CurrentCopy() const;

 private:
  std::size_t count_ = 0;
  std::vector<double> state_;
};

}  // namespace dwsinger2
