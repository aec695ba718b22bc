#include "engine/parameters/dw_parameter_cache_base.h"

#include <limits>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
ParameterCacheBase<T>::ParameterCacheBase(IRandomAccessParameter<T>* upstream, std::size_t vector_length,
                                          std::size_t block_frames)
    : upstream_(upstream), pool_(vector_length, block_frames) {}

template <typename T>
void ParameterCacheBase<T>::SeekUpstream(std::size_t frame, const char* message) {
  if (frame > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw SynthesizerException(message);
  if (upstream_->Seek(static_cast<int>(frame), std::ios_base::beg) != frame) throw SynthesizerException(message);
}

template <typename T>
std::size_t ParameterCacheBase<T>::CacheTargetRange(std::vector<T*>& list, std::size_t origin, std::size_t first,
                                                    std::size_t end) {
  if (first >= end) return 0;
  SeekUpstream(first, "ParameterCache::CacheTargetRange() Failed to seek.");
  for (std::size_t frame = first; frame < end; ++frame) {
    T*& slot = list[frame - origin];
    if (slot == nullptr) slot = pool_.Pop();
  }
  Parameters view(list.data(), pool_.GetVectorLength(), first - origin);
  std::size_t count = 0;
  try {
    count = upstream_->Read(end - first, view);
  } catch (...) {
    ReleaseRange(list, origin, first, end);
    throw;
  }
  if (count > end - first) count = end - first;
  ReleaseRange(list, origin, first + count, end);
  return count;
}

template <typename T>
void ParameterCacheBase<T>::ReleaseRange(std::vector<T*>& list, std::size_t origin, std::size_t first,
                                         std::size_t end) {
  for (std::size_t frame = first; frame < end; ++frame) {
    T*& slot = list[frame - origin];
    if (slot == nullptr) continue;
    pool_.Push(slot);
    slot = nullptr;
  }
}

template class ParameterCacheBase<double>;

}  // namespace dwsinger2
