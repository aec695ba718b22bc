/*
 * Keeps the frames in one flat array, with a flag per frame that says which ones are filled.
 * ReadRun, entered with the fill lock held and the upstream already at the run's first frame,
 * reads into staging without the data lock, so readers can go on copying, and takes that lock only
 * to store.
 */
#include "engine/parameters/dw_exclusive_full_parameter_cache.h"

#include <algorithm>

namespace dwsinger2 {

template <typename T>
ExclusiveFullParameterCache<T>::ExclusiveFullParameterCache(IRandomAccessParameterReader<T>& upstream,
                                                            std::size_t vector_length, TaskManager* pool)
    : ExclusiveBackgroundCache<T>(upstream, vector_length, pool, "ExclusiveFullParameterCache",
                                  "FullParameterCache::CacheParameters() Failed to seek upper layer.") {}

template <typename T>
ExclusiveFullParameterCache<T>::~ExclusiveFullParameterCache() {
  // No pass may touch this object's storage once its destruction begins.
  this->StopAsyncProcessing();
}

template <typename T>
std::size_t ExclusiveFullParameterCache<T>::ReadRun(std::size_t first, std::size_t count) {
  const std::size_t length = this->GetVectorLength();
  staging_.Resize(ExclusiveBackgroundCache<T>::STAGING_FRAMES, length);
  const std::size_t read = std::min(this->Upstream().Read(count, staging_), count);
  if (read == 0) return 0;
  const std::size_t end = first + read;
  std::lock_guard data(this->DataMutex());
  // Growth at least doubles, so frames arriving in order seldom force a copy: with 300 flags and
  // an end of 350, both arrays go to 600 frames.
  if (flags_.size() < end) {
    flags_.resize(std::max(2 * flags_.size(), end), false);
    storage_.resize(std::max(2 * storage_.size(), end * length));
  }
  for (std::size_t i = 0; i < read; ++i) {
    if (flags_[first + i]) continue;
    const T* source = staging_.FrameParameterVector(i);
    std::copy(source, source + length, storage_.data() + (first + i) * length);
    flags_[first + i] = true;
  }
  return read;
}

template <typename T>
void ExclusiveFullParameterCache<T>::Drop() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<bool>().swap(flags_);
  std::vector<T>().swap(storage_);
}

template class ExclusiveFullParameterCache<double>;

}  // namespace dwsinger2
