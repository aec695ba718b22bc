/*
 * Frames are served from a cache that is filled from the upstream, either in the caller's thread
 * or in chained passes on a task pool. Cache and Get first look for a full hit without taking the
 * fill mutex; misses go through Fill, where that mutex admits one thread at a time. Get can
 * instead leave a request that RunPass works off piece by piece, guarded by the task mutex. Where
 * the fill and data mutexes are both held, fill is taken first.
 */
#include "engine/parameters/dw_exclusive_background_cache.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
ExclusiveBackgroundCache<T>::ExclusiveBackgroundCache(IRandomAccessParameterReader<T>& upstream,
                                                      std::size_t vector_length, TaskManager* pool, std::string name,
                                                      std::string seek_message)
    : upstream_(upstream),
      vector_length_(vector_length),
      name_(std::move(name)),
      seek_message_(std::move(seek_message)),
      cache_operation_(name_ + "::Cache()"),
      get_operation_(name_ + "::Get()"),
      task_(pool, *this, &ExclusiveBackgroundCache::Run) {
  if (vector_length == 0) throw std::invalid_argument(name_ + "::" + name_ + "() Vector length is 0.");
}

template <typename T>
ExclusiveBackgroundCache<T>::~ExclusiveBackgroundCache() {
  StopAsyncProcessing();
}

// Throws on every call, because a pointer could outlast the lock that protects its frame; Get
// copies frames under the data mutex instead.
template <typename T>
T* ExclusiveBackgroundCache<T>::GetCachedParameterVector(std::size_t) const {
  throw SynthesizerException(name_ + "::GetCachedParameterVector() This function is not thread safe. Dont call!");
}

// Counts up to the first gap: with 10 to 12 and 14 cached, asking for 10 up to 15 gives 3. Callers
// hold the data mutex or, in Fill, the fill mutex; ReleaseCache drops frames under both.
template <typename T>
std::size_t ExclusiveBackgroundCache<T>::CachedFrom(std::size_t begin, std::size_t end) const {
  std::size_t frame = begin;
  while (frame < end && IsCached(frame)) ++frame;
  return frame - begin;
}

template <typename T>
void ExclusiveBackgroundCache<T>::CopyOut(std::size_t begin, std::size_t count, IParameters<T>& out) const {
  for (std::size_t i = 0; i < count; ++i) {
    const T* source = CachedFrame(begin + i);
    std::copy(source, source + vector_length_, out.FrameParameterVector(i));
  }
}

template <typename T>
std::size_t ExclusiveBackgroundCache<T>::Cache(std::size_t begin, std::size_t count) {
  if (count == 0) return 0;
  const std::size_t end = EndOfFrameRange(begin, count, cache_operation_.c_str());
  {
    std::lock_guard data(data_mutex_);
    if (CachedFrom(begin, end) == count) return count;
  }
  return Fill(begin, end, nullptr);
}

template <typename T>
std::size_t ExclusiveBackgroundCache<T>::Get(std::size_t begin, std::size_t count, IParameters<T>& out,
                                             bool fill_missing) {
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() < vector_length_)
    throw std::invalid_argument(get_operation_ + " Output vector length is below the cached vector length.");
  const std::size_t end = EndOfFrameRange(begin, count, get_operation_.c_str());
  std::size_t cached = 0;
  {
    std::lock_guard data(data_mutex_);
    cached = CachedFrom(begin, end);
    if (cached == count || !fill_missing) CopyOut(begin, cached, out);
  }
  if (fill_missing) return cached == count ? count : Fill(begin, end, &out);
  if (cached < count && task_.HasPool()) {
    std::lock_guard task(task_.Mutex());
    // The newest request replaces the older one, and a pass is queued only if none is pending, so
    // a single chain follows the latest reader.
    request_ = {begin + cached, end};
    if (!task_.HasTask()) task_.Queue();
  }
  return cached;
}

template <typename T>
std::size_t ExclusiveBackgroundCache<T>::Fill(std::size_t begin, std::size_t end, IParameters<T>* out) {
  std::lock_guard fill(fill_mutex_);
  std::size_t frame = begin;
  // Starting at end, which no frame in the loop equals, forces a seek before the first read; later
  // seeks happen only after cached frames were skipped.
  std::size_t upstream_at = end;  // where the upstream stands after the last read, if known
  while (frame < end) {
    if (IsCached(frame)) {
      ++frame;
      continue;
    }
    std::size_t run = 1;
    while (run < STAGING_FRAMES && frame + run < end && !IsCached(frame + run)) ++run;
    if (upstream_at != frame) SeekToFrame(upstream_, frame, seek_message_.c_str());
    const std::size_t read = std::min(ReadRun(frame, run), run);
    frame += read;
    upstream_at = frame;
    if (read < run) break;  // the upstream ended
  }
  const std::size_t available = CachedFrom(begin, end);
  // The fill mutex is still held, so ReleaseCache cannot drop frames between the count and the
  // copy.
  if (out != nullptr) {
    std::lock_guard data(data_mutex_);
    CopyOut(begin, available, *out);
  }
  return available;
}

template <typename T>
void ExclusiveBackgroundCache<T>::StopAsyncProcessing() {
  if (!task_.HasPool()) return;
  std::unique_lock task(task_.Mutex());
  request_ = {};
  task_.Cancel(task);
}

template <typename T>
void ExclusiveBackgroundCache<T>::ReleaseCache() {
  // Stopping comes before the locks because a pass takes both of them through Cache; a cancel that
  // waited for such a pass while holding them would never return.
  StopAsyncProcessing();
  std::lock_guard fill(fill_mutex_);
  std::lock_guard data(data_mutex_);
  Drop();
}

template <typename T>
void ExclusiveBackgroundCache<T>::Run() {
  try {
    RunPass();
  } catch (...) {
    // The pool reports the failure; the chain stops and can be cancelled or restarted.
    std::lock_guard task(task_.Mutex());
    request_ = {};
    task_.Clear();
    task_.PassEnded();
    throw;
  }
}

template <typename T>
void ExclusiveBackgroundCache<T>::RunPass() {
  std::size_t first = 0;
  std::size_t requested = 0;
  {
    std::lock_guard task(task_.Mutex());
    if (!task_.HasTask() || request_.Empty()) {
      task_.Clear();
      task_.PassEnded();
      return;
    }
    first = request_.begin;
    requested = request_.end - request_.begin;
  }
  // The task mutex is free during the fill, so Get can change the request meanwhile. Short
  // requests are widened to read ahead, and long ones are cut into several passes.
  const std::size_t cached = Cache(first, std::clamp(requested, MIN_PASS_FRAMES, MAX_PASS_FRAMES));
  std::lock_guard task(task_.Mutex());
  if (task_.HasTask()) {
    // A Get that moved the request meanwhile makes the next pass follow it.
    if (!request_.Empty() && request_.begin == first) request_.begin = std::min(first + cached, request_.end);
    // A pass that finds nothing to cache ends the chain; at the end of the upstream it would
    // otherwise queue itself again and again.
    if (cached > 0 && !request_.Empty()) {
      task_.Queue();
    } else {
      task_.Clear();
      request_ = {};
    }
  }
  task_.PassEnded();
}

template class ExclusiveBackgroundCache<double>;

}  // namespace dwsinger2
