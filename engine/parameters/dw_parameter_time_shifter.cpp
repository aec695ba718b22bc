/*
 * Delivers upstream frames ahead of their time and fills the tail by repetition. position_ counts
 * output frames and is separate from the upstream's position, which each non-empty Read sets anew
 * to position_ + shift_.
 */
#include "engine/parameters/dw_parameter_time_shifter.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"

namespace dwsinger2 {

namespace {

constexpr const char* READ_SEEK_FAILURE = "Failed to seek in parameter time shifter.";

void CopyFrame(const double* from, IParameters<double>& frames, std::size_t first, std::size_t count) {
  const std::size_t length = frames.GetParameterVectorLength();
  for (std::size_t k = first; k < first + count; ++k) std::copy(from, from + length, frames.FrameParameterVector(k));
}

}  // namespace

bool ParameterTimeShifter::Open(const ILabelWithTime& label) {
  position_ = 0;
  return upstream_.Open(label);
}

void ParameterTimeShifter::Close() {
  upstream_.Close();
  position_ = 0;
}

std::size_t ParameterTimeShifter::Read(std::size_t count, IParameters<double>& frames) {
  if (count == 0) return 0;
  SeekToFrame(upstream_, position_ + shift_, READ_SEEK_FAILURE);
  const std::size_t n = upstream_.Read(count, frames);
  position_ += n;
  if (n == count) return n;
  // A short read is taken as the upstream's end. With 10 upstream frames, shift 3 and a read of 8
  // from position 4, n is 3 (frames 7 to 9) and min(5, 3) = 3 repeats bring the output to 10
  // frames.
  const std::size_t repeats = std::min(count - n, shift_);
  if (repeats == 0) return n;
  if (n > 0) {
    CopyFrame(frames.FrameParameterVector(n - 1), frames, n, repeats);
    position_ += repeats;
    return n + repeats;
  }
  // The shifted read is already past the end: repeat the upstream's last frame from here.
  SeekToFrame(upstream_, position_, READ_SEEK_FAILURE);
  scratch_.Resize(shift_, frames.GetParameterVectorLength());
  // What is left from here is also the number of output frames still owed: at position 8 of 10
  // that is two, both filled with upstream frame 9.
  const std::size_t left = upstream_.Read(shift_, scratch_);
  if (left == 0) return 0;
  const std::size_t served = std::min(left, repeats);
  CopyFrame(scratch_.FrameParameterVector(left - 1), frames, 0, served);
  position_ += served;
  return served;
}

std::size_t ParameterTimeShifter::Seek(int offset, std::ios_base::seekdir direction) {
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  // Seeking before position_ is stored leaves the old position in place when the upstream refuses.
  SeekToFrame(upstream_, position + shift_, "Failed to seek parameter time shifter.");
  position_ = position;
  return position_;
}

}  // namespace dwsinger2
