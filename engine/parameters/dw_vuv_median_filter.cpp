/*
 * Smooths voiced/unvoiced decisions by a majority vote over neighbouring frames and writes the
 * result as 1 or 0 into the weight value of each vector. A read seeks upstream back by the left
 * context, reads through the right context, votes for each wanted frame and then overwrites the
 * weights. The filter keeps its own position, as upstream ends each read beyond the frames served.
 */
#include "engine/parameters/dw_vuv_median_filter.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

VuvMedianFilter::VuvMedianFilter(IRandomAccessParameter<double>& upstream, std::size_t vector_length,
                                 std::size_t weight_index)
    : upstream_(upstream), vector_length_(vector_length), weight_index_(weight_index), side_buffer_(vector_length) {}

// The frame itself counts towards the size: 5 gives 2 on each side, 4 gives 2 left and 1 right.
// Size 0 is handled apart because size - 1 would wrap around.
void VuvMedianFilter::SetFilterSize(std::size_t size) {
  if (size == 0) {
    left_ = right_ = 0;
    return;
  }
  right_ = (size - 1) / 2;
  left_ = size % 2 == 0 ? right_ + 1 : right_;
}

bool VuvMedianFilter::Open(const ILabelWithTime& label) {
  const bool opened = upstream_.Open(label);
  if (opened) position_ = 0;
  return opened;
}

void VuvMedianFilter::Close() {
  upstream_.Close();
  position_ = 0;
}

std::size_t VuvMedianFilter::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

void VuvMedianFilter::Clear() {
  position_ = 0;
  threshold_ = DEFAULT_VUV_THRESHOLD;
  left_ = right_ = 0;
  decisions_.clear();
}

bool VuvMedianFilter::IsVoiced(const IParameters<double>& frames, std::size_t frame) const {
  return frames.FrameParameterVector(frame)[weight_index_] >= threshold_;
}

std::size_t VuvMedianFilter::Read(std::size_t count, IParameters<double>& out) {
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() != vector_length_)
    throw SynthesizerException("VuvMedianFilter::Read() Dimension of parameter is wrong.");
  if (weight_index_ >= vector_length_) throw SynthesizerException("VuvMedianFilter::Read() VUV weight index is wrong.");

  const std::size_t p = position_;
  const std::size_t past = std::min(p, left_);
  SeekToFrame(upstream_, p - past, "VuvMedianFilter::Read() Failed to seek.");
  side_buffer_.SetSideBlockSizes(past, right_);
  // The wanted frames land directly in the caller's buffer, so frame past + k here is frame k of
  // out.
  side_buffer_.SetCenter(&out, count);
  const std::size_t got = upstream_.Read(past + count + right_, side_buffer_);
  if (got < past) return 0;
  const std::size_t n = std::min(got - past, count);

  decisions_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = past + k;
    // The vote shrinks at the edges of the data: with 2 on each side, the stream's first frame is
    // judged on 3 frames.
    const std::size_t first = j - std::min(j, left_);
    const std::size_t last = std::min(j + right_, got - 1);
    std::size_t voiced = 0;
    for (std::size_t i = first; i <= last; ++i) voiced += IsVoiced(side_buffer_, i) ? 1 : 0;
    const double share = static_cast<double>(voiced) / static_cast<double>(last - first + 1);
    // A tie keeps the frame's own state: with 2 of 4 voiced, a voiced frame stays voiced and an
    // unvoiced one stays unvoiced.
    const bool decision = IsVoiced(side_buffer_, j) ? share >= 0.5 : share > 0.5;
    decisions_[k] = decision ? 1.0 : 0.0;
  }
  // Written only after all votes, since an earlier write would change weights that later frames
  // still count.
  for (std::size_t k = 0; k < n; ++k) out.FrameParameterVector(k)[weight_index_] = decisions_[k];
  position_ += n;
  return n;
}

}  // namespace dwsinger2
