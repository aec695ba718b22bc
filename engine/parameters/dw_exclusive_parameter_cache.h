#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_parameter_range.h"

namespace dwsinger2 {

// The frame cache of ParameterCache made safe for one filler and concurrent readers. The fill lock
// is held by whoever changes what is cached, and by a Get that reads missing frames, so the
// upstream is driven by one thread at a time; the range lock guards the published range and the
// frame list and is held only while frames are copied out or slots move, never during an upstream
// read or an allocation.
// Lock order: fill lock, then range lock.
template <typename T>
class ExclusiveParameterCache : public IRangedParameterCache<T> {
 public:
  // Frames before the list origin that a forward-moving window may leave as null slots before the
  // list is rebased.
  static constexpr std::size_t MAX_LEADING_SLOTS = 256;

  // The upstream is not owned. Buffers come from blocks of `block_frames` frames.
  ExclusiveParameterCache(IRandomAccessParameter<T>* upstream, std::size_t vector_length, std::size_t block_frames);
  ~ExclusiveParameterCache() override = default;

  // Drops every frame and frees the pool's blocks; waits for a fill in progress.
  void ReleaseCache() override;
  // Makes [begin, begin + count) the cached range, reading only the frames it did not hold.
  std::size_t Cache(std::size_t begin, std::size_t count) override;
  // Copies cached frames; with fill_missing the others come straight from the upstream, uncached.
  std::size_t Get(std::size_t begin, std::size_t count, IParameters<T>& out, bool fill_missing) override;
  // For a real-time reader: copies the cached frames from begin on, at most count, without waiting, and sets
  // `cached_end` to the end of the cached range. 0, and an end of 0, while another thread holds the range lock
  // through a few tries; 0 while begin is not cached.
  std::size_t GetReady(std::size_t begin, std::size_t count, IParameters<T>& out, std::size_t& cached_end) const;
  // Always throws: a buffer handed out could be released by another thread.
  T* GetCachedParameterVector(std::size_t frame) const override;
  std::size_t GetVectorLength() const override { return vector_length_; }
  std::size_t GetBeginIndexOfCachedRange() const override { return GetCachedRange().begin; }
  std::size_t GetEndIndexOfCachedRange() const override { return GetCachedRange().end; }

  // Both ends of the cached range, read under one lock.
  ParameterRange GetCachedRange() const;
  // For a real-time reader: the cached range into `range` without waiting; false, leaving it, while another thread
  // holds the range lock through a few tries.
  bool TryGetCachedRange(ParameterRange& range) const;

 private:
  // Stores the cached range; range lock held.
  void Publish(std::size_t begin, std::size_t end);
  // Gives the frame list room for `slots` slots, allocating outside the range lock; fill lock held.
  void MakeRoom(std::size_t slots);

  ParameterCacheBase<T> base_;  // its pool is guarded by fill_mutex_
  const std::size_t vector_length_;
  mutable std::mutex fill_mutex_;
  mutable std::mutex range_mutex_;
  // Guarded by range_mutex_ and changed only with fill_mutex_ held too; the slots outside the
  // published range belong to the holder of fill_mutex_.
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::vector<T*> list_;
  std::size_t origin_ = 0;
};

extern template class ExclusiveParameterCache<double>;

}  // namespace dwsinger2
