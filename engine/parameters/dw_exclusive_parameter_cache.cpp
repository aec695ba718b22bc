#include "engine/parameters/dw_exclusive_parameter_cache.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/dw_try_lock_briefly.h"
#include "engine/parameters/dw_parameter_accessor.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
ExclusiveParameterCache<T>::ExclusiveParameterCache(IRandomAccessParameter<T>* upstream, std::size_t vector_length,
                                                    std::size_t block_frames)
    : base_(upstream, vector_length, block_frames), vector_length_(vector_length) {}

template <typename T>
ParameterRange ExclusiveParameterCache<T>::GetCachedRange() const {
  std::lock_guard range(range_mutex_);
  return {begin_, end_};
}

template <typename T>
bool ExclusiveParameterCache<T>::TryGetCachedRange(ParameterRange& range) const {
  std::unique_lock lock(range_mutex_, std::defer_lock);
  if (!TryLockBriefly(lock)) return false;
  range = {begin_, end_};
  return true;
}

template <typename T>
void ExclusiveParameterCache<T>::Publish(std::size_t begin, std::size_t end) {
  if (begin >= end) begin = end = 0;
  begin_ = begin;
  end_ = end;
}

template <typename T>
void ExclusiveParameterCache<T>::MakeRoom(std::size_t slots) {
  // A reader that does not wait tries the range lock only briefly: a list reallocated under it would keep the lock
  // for as long as the allocator takes.
  if (list_.capacity() >= slots) return;
  std::vector<T*> grown;
  grown.reserve(std::max(slots, 2 * list_.capacity()));
  grown.assign(list_.begin(), list_.end());
  {
    std::lock_guard range(range_mutex_);
    list_.swap(grown);
  }
}

template <typename T>
T* ExclusiveParameterCache<T>::GetCachedParameterVector(std::size_t) const {
  throw SynthesizerException(
      "ExclusiveParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
}

template <typename T>
void ExclusiveParameterCache<T>::ReleaseCache() {
  std::lock_guard fill(fill_mutex_);
  std::vector<T*> list;
  ParameterRange cached;
  std::size_t origin = 0;
  {
    std::lock_guard range(range_mutex_);
    cached = {begin_, end_};
    origin = origin_;
    begin_ = end_ = origin_ = 0;
    list.swap(list_);
  }
  base_.ReleaseRange(list, origin, cached.begin, cached.end);
  base_.GetPool().Clear();
}

template <typename T>
std::size_t ExclusiveParameterCache<T>::Cache(std::size_t begin, std::size_t count) {
  const std::size_t end = EndOfFrameRange(begin, count, "ExclusiveParameterCache::Cache()");
  if (count > 0) {
    std::lock_guard range(range_mutex_);
    if (begin_ <= begin && end <= end_) return count;
  }
  std::lock_guard fill(fill_mutex_);
  // Trim to [begin, end): the shrunken range is published before its dropped buffers go back.
  ParameterRange old;
  ParameterRange kept;
  {
    std::lock_guard range(range_mutex_);
    old = {begin_, end_};
    if (count > 0 && begin_ < end && begin < end_) kept = {std::max(begin_, begin), std::min(end_, end)};
    Publish(kept.begin, kept.end);
  }
  if (kept.Empty()) {
    base_.ReleaseRange(list_, origin_, old.begin, old.end);
    kept = {};
  } else {
    base_.ReleaseRange(list_, origin_, old.begin, kept.begin);
    base_.ReleaseRange(list_, origin_, kept.end, old.end);
  }
  if (count == 0) return 0;
  // The most slots the list takes below: from the lower of the new range's begin and the origin to its end.
  MakeRoom(end - std::min(begin, kept.Empty() ? begin : origin_));
  {
    std::lock_guard range(range_mutex_);
    ParameterCacheBase<T>::AdjustFrameList(list_, origin_, kept.begin, kept.end, begin, end, MAX_LEADING_SLOTS, false,
                                           "ExclusiveParameterCache::AdjustParameterList() Cache exists in range.");
  }
  // Gaps are read into slots outside the published range, without the range lock.
  if (!kept.Empty() && begin < kept.begin) {
    const std::size_t read = base_.CacheTargetRange(list_, origin_, begin, kept.begin);
    if (read < kept.begin - begin) {
      {
        std::lock_guard range(range_mutex_);
        Publish(begin, begin + read);
      }
      base_.ReleaseRange(list_, origin_, kept.begin, kept.end);
      return read;
    }
    std::lock_guard range(range_mutex_);
    kept.begin = begin;
    Publish(kept.begin, kept.end);
  }
  const std::size_t lo = kept.Empty() ? begin : std::max(begin, kept.end);
  if (lo < end) {
    const std::size_t read = base_.CacheTargetRange(list_, origin_, lo, end);
    if (read < end - lo) {
      std::lock_guard range(range_mutex_);
      Publish(begin, lo + read);
      return lo + read - begin;
    }
  }
  std::lock_guard range(range_mutex_);
  Publish(begin, end);
  return count;
}

template <typename T>
std::size_t ExclusiveParameterCache<T>::Get(std::size_t begin, std::size_t count, IParameters<T>& out,
                                            bool fill_missing) {
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() > vector_length_)
    throw std::invalid_argument(
        "ExclusiveParameterCache::Get() Output vector length exceeds the cached vector length.");
  const std::size_t end = EndOfFrameRange(begin, count, "ExclusiveParameterCache::Get()");
  ParameterRange cached;
  {
    std::lock_guard range(range_mutex_);
    cached = {begin_, end_};
    const bool starts_inside = begin_ <= begin && begin < end_;
    if (!fill_missing && !starts_inside) return 0;
    const std::size_t first = std::max(begin, begin_);
    const std::size_t last = std::min(end, end_);
    if (first < last) ParameterCacheBase<T>::CopyFrames(list_, origin_, first, last, begin, out);
    if (starts_inside && end <= end_) return count;
    if (!fill_missing) return last - begin;
  }
  // The frames around the cached part were copied by value, so a fill that changes the cache now
  // cannot spoil them; the rest come straight from the upstream.
  std::lock_guard fill(fill_mutex_);
  const char* message = "ExclusiveParameterCache::Get() Failed to seek.";
  const std::size_t front_end = std::min(end, cached.begin);
  if (begin < front_end) {
    base_.SeekUpstream(begin, message);
    const std::size_t read = base_.GetUpstream().Read(front_end - begin, out);
    if (read < front_end - begin) return read;
  }
  const std::size_t back_first = std::max(begin, cached.end);
  if (back_first < end) {
    base_.SeekUpstream(back_first, message);
    ParameterAccessor<T> tail(out, back_first - begin, 0, out.GetParameterVectorLength());
    const std::size_t read = base_.GetUpstream().Read(end - back_first, tail);
    if (read < end - back_first) return back_first - begin + read;
  }
  return count;
}

template <typename T>
std::size_t ExclusiveParameterCache<T>::GetReady(std::size_t begin, std::size_t count, IParameters<T>& out,
                                                 std::size_t& cached_end) const {
  cached_end = 0;
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() > vector_length_)
    throw std::invalid_argument(
        "ExclusiveParameterCache::GetReady() Output vector length exceeds the cached vector length.");
  // The filler holds the range lock only to publish a range or adjust the frame list: a block that found it taken
  // once would come out short with its frames ready.
  std::unique_lock range(range_mutex_, std::defer_lock);
  if (!TryLockBriefly(range)) return 0;
  cached_end = end_;
  if (begin < begin_ || begin >= end_) return 0;
  const std::size_t last = end_ - begin < count ? end_ : begin + count;
  ParameterCacheBase<T>::CopyFrames(list_, origin_, begin, last, begin, out);
  return last - begin;
}

template class ExclusiveParameterCache<double>;

}  // namespace dwsinger2
