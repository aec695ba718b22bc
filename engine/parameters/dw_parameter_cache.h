#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"

namespace dwsinger2 {

// A frame cache over one upstream for owners that run on one thread. It holds one contiguous range
// of frames in pooled buffers that never move while cached; moving the range reads only the frames
// it did not hold. Not thread-safe, and must not be released while its owner is inside a read.
template <typename T>
class ParameterCache : public IRangedParameterCache<T> {
 public:
  // Frames before the list origin that a forward-moving window may leave as null slots before the
  // list is rebased.
  static constexpr std::size_t MAX_LEADING_SLOTS = 256;

  // The upstream is not owned. Buffers come from blocks of `block_frames` frames.
  ParameterCache(IRandomAccessParameter<T>* upstream, std::size_t vector_length, std::size_t block_frames);
  ~ParameterCache() override = default;

  // Returns every buffer and frees the pool's blocks and the frame list.
  void ReleaseCache() override;
  // Each gap costs one upstream seek and one read; frames already cached are not read again.
  std::size_t Cache(std::size_t begin, std::size_t count) override;
  // Frames read straight from the upstream are not added to the cache.
  std::size_t Get(std::size_t begin, std::size_t count, IParameters<T>& out, bool fill_missing) override;
  // Valid until the next Cache, Recache or ReleaseCache.
  T* GetCachedParameterVector(std::size_t frame) const override;
  std::size_t GetVectorLength() const override { return base_.GetPool().GetVectorLength(); }
  std::size_t GetBeginIndexOfCachedRange() const override { return begin_; }
  std::size_t GetEndIndexOfCachedRange() const override { return end_; }

  // The frame of the frame list's first slot; it changes only when the list is rebased.
  std::size_t GetFrameListOrigin() const { return origin_; }

  // Like Cache, but reads the whole range again, reusing the buffers of the frames it held.
  std::size_t Recache(std::size_t begin, std::size_t count);

 private:
  // Keeps the part of the cached range that lies inside [begin, end) and releases the rest.
  void Trim(std::size_t begin, std::size_t end);
  // Makes the frame list cover [first, last), moving slots only when the origin must change.
  void AdjustParameterList(std::size_t first, std::size_t last);
  // Trims the cached range to [begin, end) and makes the frame list cover it.
  void CoverRange(std::size_t begin, std::size_t end);
  void SetRange(std::size_t begin, std::size_t end);
  void CopyCached(std::size_t first, std::size_t end, std::size_t begin, IParameters<T>& out) const;

  IRandomAccessParameter<T>* upstream_;
  ParameterCacheBase<T> base_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::vector<T*> list_;
  std::size_t origin_ = 0;
};

extern template class ParameterCache<double>;

}  // namespace dwsinger2
