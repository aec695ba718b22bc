#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_exclusive_background_cache.h"
#include "engine/parameters/dw_parameter_vector_pool.h"

namespace dwsinger2 {

// A thread-safe cache of pooled frames indexed by absolute frame (network outputs read by several
// consumers). Frames are read into pool buffers through a staging list and then moved into the
// frame table, so readers never see a frame being written.
template <typename T>
class ExclusivePartialParameterCache : public ExclusiveBackgroundCache<T> {
 public:
  // Frames of the pool's blocks.
  static constexpr std::size_t BLOCK_FRAMES = 128;

  // The upstream is only sought and read. Neither it nor the pool is owned; without a pool
  // nothing runs in the background.
  ExclusivePartialParameterCache(IRandomAccessParameterReader<T>& upstream, std::size_t vector_length,
                                 TaskManager* pool = nullptr);
  ~ExclusivePartialParameterCache() override;

  // Rounds every read of missing frames up to a multiple of `frames` (1, the default: no rounding) with the frames
  // after it that are not cached yet, for an upstream that computes whole blocks of that many frames whatever it is
  // asked for and whose frames do not depend on the others of a block: the block's other frames are then kept
  // instead of thrown away. Set before the first fill.
  void SetFillMultiple(std::size_t frames) { fill_multiple_ = frames == 0 ? 1 : frames; }
  // For such an upstream: every read of missing frames takes along, while they are missing, up to `frames` frames
  // right before it, read first, and when there are any (a read amid missing frames, as after a seek) up to
  // `frames` more after its multiple, so that the frames the next reads around it ask for come in the same
  // upstream read, which the upstream may share out among the pool's workers. 0, the default: none. Set before
  // the first fill.
  void SetFillLead(std::size_t frames) { fill_lead_ = frames; }

 private:
  bool IsCached(std::size_t frame) const override { return frame < table_.size() && table_[frame] != nullptr; }
  const T* CachedFrame(std::size_t frame) const override { return table_[frame]; }
  std::size_t ReadRun(std::size_t first, std::size_t count) override;
  void Drop() override;

  ParameterVectorPool<T> pool_;  // guarded by the fill lock
  std::vector<T*> staging_;      // guarded by the fill lock
  std::size_t fill_multiple_ = 1;
  std::size_t fill_lead_ = 0;
  // Null where not cached. Guarded by the data lock, and written only with the fill lock held too.
  std::vector<T*> table_;
};

extern template class ExclusivePartialParameterCache<double>;

}  // namespace dwsinger2
