/*
 * Keeps a window of upstream frames in a pointer list, where frame f sits at list_[f - origin_]
 * and [begin_, end_) marks the frames held. Cache and Recache first trim the window to the request
 * and fit the list to it, then read through the base and record what arrived. Get copies from the
 * window and reads around it without changing it. Since these paths share the upstream's position,
 * each read is preceded by a seek.
 */
#include "engine/parameters/dw_parameter_cache.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_parameter_accessor.h"

namespace dwsinger2 {


template <typename T>
ParameterCache<T>::ParameterCache(IRandomAccessParameter<T>* upstream, std::size_t vector_length,
                                  std::size_t block_frames)
    : upstream_(upstream), base_(upstream, vector_length, block_frames) {}

template <typename T>
void ParameterCache<T>::ReleaseCache() {
  // The buffers go back while the list still points at them, before the list is dropped and the
  // pool cleared.
  base_.ReleaseRange(list_, origin_, begin_, end_);
  begin_ = end_ = 0;
  origin_ = 0;
  std::vector<T*>().swap(list_);
  base_.GetPool().Clear();
}

template <typename T>
void ParameterCache<T>::SetRange(std::size_t begin, std::size_t end) {
  // A read that delivered nothing arrives here as begin == end; the empty range is stored as [0,
  // 0), which Get relies on.
  if (begin >= end) begin = end = 0;
  begin_ = begin;
  end_ = end;
}

template <typename T>
void ParameterCache<T>::Trim(std::size_t begin, std::size_t end) {
  // Holding [10, 20), a trim to [15, 30) releases 10 to 14 and keeps [15, 20). A trim to [20, 30)
  // only touches the range, so everything is released.
  if (begin < end && begin_ < end && begin < end_) {
    if (begin_ < begin) {
      base_.ReleaseRange(list_, origin_, begin_, begin);
      begin_ = begin;
    }
    if (end < end_) {
      base_.ReleaseRange(list_, origin_, end, end_);
      end_ = end;
    }
    return;
  }
  base_.ReleaseRange(list_, origin_, begin_, end_);
  begin_ = end_ = 0;
}

template <typename T>
void ParameterCache<T>::AdjustParameterList(std::size_t first, std::size_t last) {
  ParameterCacheBase<T>::AdjustFrameList(list_, origin_, begin_, end_, first, last, MAX_LEADING_SLOTS, true,
                                         "ParameterCache::AdjustParameterList() Cache exists in range.");
}

template <typename T>
void ParameterCache<T>::CoverRange(std::size_t begin, std::size_t end) {
  // Trimming comes first because AdjustFrameList throws when held frames lie outside the range to
  // cover.
  Trim(begin, end);
  if (begin < end) AdjustParameterList(begin, end);
}

template <typename T>
std::size_t ParameterCache<T>::Cache(std::size_t begin, std::size_t count) {
  const std::size_t end = EndOfFrameRange(begin, count, "ParameterCache::Cache()");
  CoverRange(begin, end);
  // A count of 0 has already emptied the cache, as trimming to an empty range releases every held
  // frame.
  if (count == 0) return 0;
  if (begin_ < end_ && begin < begin_) {
    const std::size_t read = base_.CacheTargetRange(list_, origin_, begin, begin_);
    // After a short front read the held frames no longer adjoin the new ones, so they are dropped
    // to keep the range contiguous. Holding [15, 20), a request for [10, 20) that gets 3 frames
    // leaves [10, 13).
    if (read < begin_ - begin) {
      base_.ReleaseRange(list_, origin_, begin_, end_);
      SetRange(begin, begin + read);
      return read;
    }
    begin_ = begin;
  }
  const std::size_t lo = begin_ < end_ ? std::max(begin, end_) : begin;
  if (lo < end) {
    const std::size_t read = base_.CacheTargetRange(list_, origin_, lo, end);
    if (read < end - lo) {
      SetRange(begin, lo + read);
      return lo + read - begin;
    }
  }
  SetRange(begin, end);
  return count;
}

template <typename T>
std::size_t ParameterCache<T>::Recache(std::size_t begin, std::size_t count) {
  const std::size_t end = EndOfFrameRange(begin, count, "ParameterCache::Recache()");
  CoverRange(begin, end);
  if (count == 0) return 0;
  std::size_t read = 0;
  try {
    read = base_.CacheTargetRange(list_, origin_, begin, end);
  } catch (...) {
    // A failed read may have overwritten kept frames, so it released the whole range; a failed
    // seek changed nothing.
    if (begin_ < end_ && list_[begin_ - origin_] == nullptr) SetRange(0, 0);
    throw;
  }
  SetRange(begin, begin + read);
  return read;
}

template <typename T>
T* ParameterCache<T>::GetCachedParameterVector(std::size_t frame) const {
  // Testing against origin_ first keeps the unsigned subtraction from wrapping. Listed slots
  // outside the cached range are null, so they answer null as well.
  if (frame < origin_ || frame - origin_ >= list_.size()) return nullptr;
  return list_[frame - origin_];
}

template <typename T>
void ParameterCache<T>::CopyCached(std::size_t first, std::size_t end, std::size_t begin, IParameters<T>& out) const {
  ParameterCacheBase<T>::CopyFrames(list_, origin_, first, end, begin, out);
}

template <typename T>
std::size_t ParameterCache<T>::Get(std::size_t begin, std::size_t count, IParameters<T>& out, bool fill_missing) {
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() > GetVectorLength())
    throw std::invalid_argument("ParameterCache::Get() Output vector length exceeds the cached vector length.");
  const std::size_t end = EndOfFrameRange(begin, count, "ParameterCache::Get()");
  if (!fill_missing) {
    // Only a request that starts inside the range is served: with [10, 20) held, begin 18 and
    // count 5 answer 2, while begin 8 answers 0.
    if (begin < begin_ || begin >= end_) return 0;
    const std::size_t last = std::min(end, end_);
    CopyCached(begin, last, begin, out);
    return last - begin;
  }
  // Filling works in up to three parts: with [10, 20) held, begin 8 and count 15 read 8 and 9,
  // copy 10 to 19 and read 20 to 22. An empty cache is [0, 0), so the last part serves everything.
  const std::size_t front_end = std::min(end, begin_);
  if (begin < front_end) {
    base_.SeekUpstream(begin, "ParameterCache::Get() Failed to seek.");
    const std::size_t read = upstream_->Read(front_end - begin, out);
    if (read < front_end - begin) return read;
  }
  const std::size_t cached_first = std::max(begin, begin_);
  const std::size_t cached_end = std::min(end, end_);
  if (cached_first < cached_end) CopyCached(cached_first, cached_end, begin, out);
  const std::size_t back_first = std::max(begin, end_);
  if (back_first < end) {
    base_.SeekUpstream(back_first, "ParameterCache::Get() Failed to seek.");
    // The upstream writes from frame 0 of its target, so the window shifts it to the place of
    // back_first in out, frame 12 in that case.
    ParameterAccessor<T> tail(out, back_first - begin, 0, out.GetParameterVectorLength());
    const std::size_t read = upstream_->Read(end - back_first, tail);
    if (read < end - back_first) return back_first - begin + read;
  }
  return count;
}

template class ParameterCache<double>;

}  // namespace dwsinger2
