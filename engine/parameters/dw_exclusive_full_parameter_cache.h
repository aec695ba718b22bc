#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_exclusive_background_cache.h"
#include "engine/parameters/dw_generated_parameters.h"

namespace dwsinger2 {

// A thread-safe cache that keeps every frame of the utterance once computed, stored flat from
// frame 0 on (the parameter curves the user interface reads back).
template <typename T>
class ExclusiveFullParameterCache : public ExclusiveBackgroundCache<T> {
 public:
  // The upstream is only sought and read: opening and closing stay with whoever owns the stream.
  // Neither it nor the pool is owned; without a pool nothing runs in the background.
  ExclusiveFullParameterCache(IRandomAccessParameterReader<T>& upstream, std::size_t vector_length,
                              TaskManager* pool = nullptr);
  ~ExclusiveFullParameterCache() override;

 private:
  bool IsCached(std::size_t frame) const override { return frame < flags_.size() && flags_[frame]; }
  const T* CachedFrame(std::size_t frame) const override { return storage_.data() + frame * this->GetVectorLength(); }
  std::size_t ReadRun(std::size_t first, std::size_t count) override;
  void Drop() override;

  GeneratedParameters<T> staging_;  // guarded by the fill lock
  // Guarded by the data lock, and written only with the fill lock held too.
  std::vector<bool> flags_;
  std::vector<T> storage_;
};

extern template class ExclusiveFullParameterCache<double>;

}  // namespace dwsinger2
