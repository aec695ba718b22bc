/*
 * Serves reads from a cache of upstream frames, copying defined frames and filling undefined ones
 * from their neighbours. Read widens the cached window by the gap limit wherever an edge may need
 * frames outside the read, then hands each undefined frame to Fill. Fill keeps two anchors between
 * calls so that a long gap is not searched again for each of its frames. The anchors describe
 * cached frames, so dropping the cache must reset them too.
 */
#include "engine/parameters/dw_sequence_interpolator.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
SequenceInterpolator<T>::SequenceInterpolator(IRandomAccessParameter<T>& upstream, std::size_t dimensions,
                                              const T* defaults)
    : upstream_(&upstream),
      dimensions_(dimensions),
      defaults_(defaults != nullptr ? std::vector<T>(defaults, defaults + dimensions) : std::vector<T>(dimensions)),
      cache_(&upstream, dimensions, BLOCK_FRAMES) {}

template <typename T>
void SequenceInterpolator<T>::ResetAnchors() {
  previous_anchor_ = 0;
  next_anchor_ = 0;
}

template <typename T>
bool SequenceInterpolator<T>::Open(const ILabelWithTime& label) {
  position_ = 0;
  ResetAnchors();
  return upstream_->Open(label);
}

template <typename T>
void SequenceInterpolator<T>::Close() {
  upstream_->Close();
  position_ = 0;
  ResetAnchors();
}

template <typename T>
std::size_t SequenceInterpolator<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (direction == std::ios_base::end)
    throw SynthesizerException("SequenceInterpolator::Seek() Seek from end is not supported.");
  if (direction == std::ios_base::beg || direction == std::ios_base::cur)
    position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template <typename T>
void SequenceInterpolator<T>::ReleaseCache() {
  cache_.ReleaseCache();
  ResetAnchors();
}

template <typename T>
bool SequenceInterpolator<T>::IsCachedAndDefined(std::size_t frame) const {
  // An uncached frame counts as not defined, which makes Read widen its window instead of relying
  // on an unknown edge.
  const T* vector = cache_.GetCachedParameterVector(frame);
  return vector != nullptr && IsDefined(vector);
}

template <typename T>
std::size_t SequenceInterpolator<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (out.GetParameterVectorLength() != dimensions_ + 1)
    throw SynthesizerException("SequenceInterpolator::Read() Vector length is wrong.");
  if (frames == 0) return 0;
  const std::size_t p = position_;
  // A defined first frame ends the backward searches within the read, so nothing before it is
  // needed. Otherwise the window starts up to 200 frames earlier: p = 250 gives 50, p = 120 gives
  // 0.
  const std::size_t window_begin = IsCachedAndDefined(p) ? p : (p < GAP_LIMIT ? 0 : p - GAP_LIMIT);
  const std::size_t window_last = IsCachedAndDefined(p + frames - 1) ? p + frames : p + frames + GAP_LIMIT;
  const std::size_t window_end = window_begin + cache_.Cache(window_begin, window_last - window_begin);
  if (p >= window_end) return 0;

  const std::size_t count = std::min(window_end - p, frames);
  for (std::size_t i = 0; i < count; ++i) {
    const T* cached = cache_.GetCachedParameterVector(p + i);
    T* values = out.FrameParameterVector(i);
    if (IsDefined(cached)) {
      std::copy(cached, cached + dimensions_, values);
      values[dimensions_] = 1;
    } else {
      Fill(p + i, window_begin, window_end, values);
      values[dimensions_] = 0;
    }
  }
  position_ += count;
  return count;
}

template <typename T>
void SequenceInterpolator<T>::Fill(std::size_t f, std::size_t window_begin, std::size_t window_end, T* values) {
  // The reach is uneven by one frame: a defined frame exactly 200 before f is accepted, while the
  // search ahead stops at f + 199.
  const std::size_t low = std::max(window_begin, f < GAP_LIMIT ? 0 : f - GAP_LIMIT);
  const std::size_t high = std::min(window_end, f + GAP_LIMIT);
  // The anchors are reused only while f lies between them, where the frames are known to be
  // undefined; otherwise the search restarts around f.
  if (f < previous_anchor_ || f >= next_anchor_) {
    previous_anchor_ = f;
    next_anchor_ = f + 1;
  }
  const T* previous = nullptr;
  while (low < previous_anchor_) {
    const T* vector = cache_.GetCachedParameterVector(previous_anchor_ - 1);
    if (IsDefined(vector)) {
      previous = vector;
      break;
    }
    --previous_anchor_;
  }
  const T* next = nullptr;
  while (next_anchor_ < high) {
    const T* vector = cache_.GetCachedParameterVector(next_anchor_);
    if (IsDefined(vector)) {
      next = vector;
      break;
    }
    ++next_anchor_;
  }

  if (previous != nullptr && next != nullptr) {
    // Both lie within the gap limit of f, so the gap is below twice the limit and the ramp is never empty.
    const std::size_t previous_frame = previous_anchor_ - 1;
    const std::size_t gap = next_anchor_ - previous_frame;
    // In a gap over 200, frames near either end reach only one neighbour and copy it, so the ramp
    // covers just the middle. With gap 300, hold is 100 and the frame 150 after the previous one
    // gets (150 - 100) / (300 - 200) = 0.5.
    const std::size_t hold = gap > GAP_LIMIT ? gap - GAP_LIMIT : 0;
    const double weight = (static_cast<double>(f - previous_frame) - static_cast<double>(hold)) /
                          static_cast<double>(gap - 2 * hold);
    for (std::size_t d = 0; d < dimensions_; ++d) values[d] = previous[d] + weight * (next[d] - previous[d]);
  } else {
    const T* source = previous != nullptr ? previous : next != nullptr ? next : defaults_.data();
    std::copy(source, source + dimensions_, values);
  }
}

template class SequenceInterpolator<double>;

}  // namespace dwsinger2
