#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace dwsinger2 {

// Whole frames computed ahead of the reader and served one by one; the stages that compute in
// segments keep their results here so that a seek within them costs nothing.
class ServedFrameCache {
 public:
  // Makes room for `frames` frames of `frame_length` values, none served yet; answers the buffer to fill.
  double* Refill(std::size_t frames, std::size_t frame_length) {
    values_.resize(frames * frame_length);
    frames_ = frames;
    frame_length_ = frame_length;
    offset_ = 0;
    return values_.data();
  }
  bool HasNext() const { return offset_ < frames_; }
  // Copies the next frame out; call only when HasNext.
  void ServeNext(double* out) {
    const double* frame = values_.data() + offset_ * frame_length_;
    std::copy(frame, frame + frame_length_, out);
    ++offset_;
  }
  // Moves the next frame to serve from `position` (served next now) to `target`; false, changing nothing,
  // when `target` lies outside the cached frames (the frame right after them counts as inside).
  bool MoveTo(std::size_t position, std::size_t target) {
    const std::size_t first = position - offset_;
    if (target < first || target > first + frames_) return false;
    offset_ = target - first;
    return true;
  }
  void Clear() {
    values_.clear();
    frames_ = 0;
    offset_ = 0;
  }

 private:
  std::vector<double> values_;
  std::size_t frame_length_ = 0;
  std::size_t frames_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace dwsinger2
