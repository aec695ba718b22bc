#include "engine/parameters/dw_exclusive_partial_parameter_cache.h"

#include <algorithm>

#include "engine/parameters/dw_parameter_cache_base.h"

namespace dwsinger2 {

template <typename T>
ExclusivePartialParameterCache<T>::ExclusivePartialParameterCache(IRandomAccessParameterReader<T>& upstream,
                                                                  std::size_t vector_length, TaskManager* pool)
    : ExclusiveBackgroundCache<T>(upstream, vector_length, pool, "ExclusivePartialParameterCache",
                                  "ExclusivePartialParameterCache::CacheParameters() Failed to seek upper layer."),
      pool_(vector_length, BLOCK_FRAMES) {}

template <typename T>
ExclusivePartialParameterCache<T>::~ExclusivePartialParameterCache() {
  // No pass may touch this object's table once its destruction begins.
  this->StopAsyncProcessing();
}

template <typename T>
std::size_t ExclusivePartialParameterCache<T>::ReadRun(std::size_t first, std::size_t count) {
  // The frames up to the next multiple come along while they are missing; the table is written only under the
  // fill lock, which this holds.
  std::size_t wanted = count;
  if (count % fill_multiple_ != 0) {
    const std::size_t rounded = count + (fill_multiple_ - count % fill_multiple_);
    while (wanted < rounded && !IsCached(first + wanted)) ++wanted;
  }
  // The missing frames right before come first, the upstream sought back to them; amid missing frames (a start or
  // a seek away from the cached ones) as many again come along after the read.
  std::size_t lead = 0;
  while (lead < fill_lead_ && lead < first && !IsCached(first - lead - 1)) ++lead;
  if (lead > 0) {
    SeekToFrame(this->Upstream(), first - lead,
                "ExclusivePartialParameterCache::CacheParameters() Failed to seek upper layer.");
    const std::size_t reach = wanted + fill_lead_;
    while (wanted < reach && !IsCached(first + wanted)) ++wanted;
  }
  const std::size_t from = first - lead;
  wanted += lead;
  for (std::size_t i = 0; i < wanted; ++i) staging_.push_back(pool_.Pop());
  typename ParameterCacheBase<T>::Parameters view(staging_.data(), this->GetVectorLength(), 0);
  std::size_t read = 0;
  try {
    read = std::min(this->Upstream().Read(wanted, view), wanted);
  } catch (...) {
    for (T* buffer : staging_) pool_.Push(buffer);
    staging_.clear();
    throw;
  }
  for (std::size_t i = read; i < wanted; ++i) pool_.Push(staging_[i]);
  if (read > 0) {
    const std::size_t end = from + read;
    std::lock_guard data(this->DataMutex());
    if (table_.size() < end) table_.resize(std::max(2 * table_.size(), end), nullptr);
    for (std::size_t i = 0; i < read; ++i) {
      T*& entry = table_[from + i];
      if (entry == nullptr) {
        entry = staging_[i];
      } else {
        pool_.Push(staging_[i]);
      }
    }
  }
  staging_.clear();
  staging_.shrink_to_fit();
  return read > lead ? std::min(read - lead, count) : 0;
}

template <typename T>
void ExclusivePartialParameterCache<T>::Drop() {
  for (T*& entry : table_) {
    if (entry == nullptr) continue;
    pool_.Push(entry);
    entry = nullptr;
  }
  std::vector<T*>().swap(staging_);
  pool_.Clear();
}

template class ExclusivePartialParameterCache<double>;

}  // namespace dwsinger2
