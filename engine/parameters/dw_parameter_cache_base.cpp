/*
 * Does the list arithmetic and the upstream reads for a cache that owns its list, origin and
 * cached range and passes them in. The list must cover the frames before CacheTargetRange runs,
 * which is what AdjustFrameList provides. The cached range is not updated here; the caller derives
 * it from the count answered.
 */
#include "engine/parameters/dw_parameter_cache_base.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
ParameterCacheBase<T>::ParameterCacheBase(IRandomAccessParameter<T>* upstream, std::size_t vector_length,
                                          std::size_t block_frames)
    : upstream_(upstream), pool_(vector_length, block_frames) {}

void SeekToFrame(IInputStreamRandomAccessor& node, std::size_t frame, const char* message) {
  // Seek takes an int, so a larger frame is refused before the cast could alter it.
  if (frame > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw SynthesizerException(message);
  if (node.Seek(static_cast<int>(frame), std::ios_base::beg) != frame) throw SynthesizerException(message);
}

std::size_t EndOfFrameRange(std::size_t begin, std::size_t count, const char* operation) {
  // Compared by subtraction, because begin + count could itself wrap to a small number.
  if (count > std::numeric_limits<std::size_t>::max() - begin)
    throw std::invalid_argument(std::string(operation) + " Frame range exceeds the frame index range.");
  return begin + count;
}

template <typename T>
void ParameterCacheBase<T>::AdjustFrameList(std::vector<T*>& list, std::size_t& origin, std::size_t begin,
                                            std::size_t end, std::size_t first, std::size_t last,
                                            std::size_t max_leading, bool shrink, const char* message) {
  // With nothing cached there are no buffers to move, so the origin can simply jump.
  if (begin == end) {
    origin = first;
    if (shrink || list.size() < last - first) list.resize(last - first);
    return;
  }
  if (begin < first || last < end) throw std::logic_error(message);
  if (first < origin) {
    list.resize(std::max(last - first, end - origin));
    // Slots move to higher indexes, so the copy runs from the last frame down to avoid overwriting
    // unmoved ones. With origin 10, cached [10, 13) and first 8, frame 12 goes from index 2 to 4
    // before 11 and 10 follow.
    for (std::size_t frame = end; frame-- > begin;) {
      list[frame - first] = list[frame - origin];
      list[frame - origin] = nullptr;
    }
    origin = first;
  } else if (first > origin + max_leading) {
    // The old indexes must stay valid until the move is done, so the list can end up longer than
    // last - first.
    if (shrink || list.size() < std::max(last - first, end - origin)) list.resize(std::max(last - first, end - origin));
    for (std::size_t frame = begin; frame < end; ++frame) {
      list[frame - first] = list[frame - origin];
      list[frame - origin] = nullptr;
    }
    origin = first;
  } else if (shrink || list.size() < last - origin) {
    // The origin stays, leaving null slots in front: origin 0, first 100 and last 120 give 120
    // slots.
    list.resize(last - origin);
  }
}

template <typename T>
void ParameterCacheBase<T>::CopyFrames(const std::vector<T*>& list, std::size_t origin, std::size_t first,
                                       std::size_t end, std::size_t begin, IParameters<T>& out) {
  const std::size_t length = out.GetParameterVectorLength();
  for (std::size_t frame = first; frame < end; ++frame) {
    const T* source = list[frame - origin];
    std::copy(source, source + length, out.FrameParameterVector(frame - begin));
  }
}

template <typename T>
std::size_t ParameterCacheBase<T>::CacheTargetRange(std::vector<T*>& list, std::size_t origin, std::size_t first,
                                                    std::size_t end) {
  if (first >= end) return 0;
  // Seeking before any slot is filled means a failed seek leaves the list and pool unchanged,
  // which Recache depends on.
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
    // Reused buffers may be partly overwritten by now; the null slots tell Recache that their
    // frames are gone.
    ReleaseRange(list, origin, first, end);
    throw;
  }
  // Callers add the count to first, so the cap keeps their range within the frames requested.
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
