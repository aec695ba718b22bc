/*
 * Answers repeated reads from a window of recent frames and fetches the rest from the upstream.
 * Read copies what the window holds, has the upstream fill the caller's remaining frames, and then
 * lets Keep move the window. The list, its origin and the range [first_, end_) describe that
 * window together and have to change together; the buffers belong to the pool inside cache_.
 */
#include "engine/parameters/dw_past_parameter_cache.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
PastParameterCache<T>::PastParameterCache(IRandomAccessParameter<T>& upstream, std::size_t vector_length,
                                          std::size_t pool_block)
    : cache_(&upstream, vector_length, pool_block) {}

template <typename T>
bool PastParameterCache<T>::Open(const ILabelWithTime& label) {
  Reset();
  return cache_.GetUpstream().Open(label);
}

template <typename T>
void PastParameterCache<T>::Close() {
  cache_.GetUpstream().Close();
  Reset();
}

template <typename T>
void PastParameterCache<T>::Reset() {
  // The buffers go back to the pool before the list is cleared, because the list holds the
  // pointers to them.
  ReleaseCache();
  list_.clear();
  origin_ = 0;
  position_ = 0;
}

template <typename T>
void PastParameterCache<T>::ReleaseCache() {
  if (first_ < end_) cache_.ReleaseRange(list_, origin_, first_, end_);
  first_ = end_ = 0;
}

template <typename T>
std::size_t PastParameterCache<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (frames == 0) return 0;
  const std::size_t length = GetParameterVectorLength();
  if (out.GetParameterVectorLength() != length)
    throw SynthesizerException("PastParameterCache() Parameter vector length is not expected.");

  const std::size_t p0 = position_;
  std::size_t served = 0;
  if (first_ <= p0 && p0 < end_) {
    served = std::min(end_ - p0, frames);
    ParameterCacheBase<T>::CopyFrames(list_, origin_, p0, p0 + served, p0, out);
    position_ += served;
  }
  if (served < frames) {
    cache_.SeekUpstream(position_, "PastParameterCache::Read() Failed to seek. Seeked offset is not expected.");
    ParameterAccessor<T> rest(out, served, 0, length);
    const std::size_t got = std::min(cache_.GetUpstream().Read(frames - served, rest), frames - served);
    position_ += got;
    // Nothing new arrived, and the frames served came from the window, so it stays as it is.
    if (got == 0) return served;
  }

  // Keep the newest frames that join the cached range (when this read continued it) or this read.
  const std::size_t e = position_;
  const std::size_t start = first_ <= p0 && p0 <= end_ ? first_ : p0;
  // With look_back 5, a window [0, 5) and a read of 3 from frame 5, e is 8 and start is 0; 0 + 5 <
  // 8 makes the new window [3, 8). Comparing the sum first means e - look_back is computed only
  // when it cannot wrap.
  const std::size_t i = start + look_back < e ? e - look_back : start;
  // The window ends where the latest read ended, so it can also shrink: a read of 2 from frame 1
  // turns [0, 5) into [0, 3).
  if (i != first_ || e != end_) Keep(i, e, p0, out);
  return e - p0;
}

template <typename T>
void PastParameterCache<T>::Keep(std::size_t first, std::size_t end, std::size_t read_start, const IParameters<T>& out) {
  // The overlap of the old and new windows keeps its buffers; old frames on either side of it are
  // released.
  std::size_t kept_first = std::max(first_, first);
  std::size_t kept_end = std::min(end_, end);
  if (first_ < end_) {
    if (kept_first >= kept_end) {
      cache_.ReleaseRange(list_, origin_, first_, end_);
      // Without an overlap nothing carries over, which an empty kept range at the new start
      // expresses.
      kept_first = kept_end = first;
    } else {
      cache_.ReleaseRange(list_, origin_, first_, kept_first);
      cache_.ReleaseRange(list_, origin_, kept_end, end_);
    }
  } else {
    kept_first = kept_end = first;
  }
  ParameterCacheBase<T>::AdjustFrameList(list_, origin_, kept_first, kept_end, first, end, MAX_LEADING_EMPTY_FRAMES,
                                         false, "ParameterCache::AdjustParameterList() Cache exists in range.");
  const std::size_t length = GetParameterVectorLength();
  for (std::size_t f = first; f < end; ++f) {
    T*& slot = list_[f - origin_];
    // Frames carried over already have a buffer. Those before read_start must be among them, since
    // f - read_start would wrap; Read ensures this by starting before p0 only when the old window
    // reaches p0.
    if (slot != nullptr) continue;
    slot = cache_.GetPool().Pop();
    const T* source = out.FrameParameterVector(f - read_start);
    std::copy(source, source + length, slot);
  }
  first_ = first;
  end_ = end;
}

template <typename T>
std::size_t PastParameterCache<T>::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template <typename T>
const T* PastParameterCache<T>::FrameParameterVector(std::size_t frame) const {
  return frame >= origin_ && frame - origin_ < list_.size() ? list_[frame - origin_] : nullptr;
}

template <typename T>
T* PastParameterCache<T>::FrameParameterVector(std::size_t frame) {
  return frame >= origin_ && frame - origin_ < list_.size() ? list_[frame - origin_] : nullptr;
}

template class PastParameterCache<double>;

}  // namespace dwsinger2
