#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Held by every object whose frames derive from data that can change; ReleaseCache forgets them.
class IParameterCacheReleaser {
 public:
  virtual ~IParameterCacheReleaser() = default;
  virtual void ReleaseCache() = 0;
};

template <typename T>
class IParameterCache : public IParameterCacheReleaser {
 public:
  // Makes [begin, begin + count) the cached range; answers how many frames from begin are cached.
  virtual std::size_t Cache(std::size_t begin, std::size_t count) = 0;
  // Copies frames into out; with fill_missing, frames outside the cache come from the upstream.
  virtual std::size_t Get(std::size_t begin, std::size_t count, IParameters<T>& out, bool fill_missing) = 0;
  // The buffer of a cached frame, or null.
  virtual T* GetCachedParameterVector(std::size_t frame) const = 0;
  virtual std::size_t GetVectorLength() const = 0;
};

template <typename T>
class IRangedParameterCache : public IParameterCache<T> {
 public:
  virtual std::size_t GetBeginIndexOfCachedRange() const = 0;
  // Exclusive.
  virtual std::size_t GetEndIndexOfCachedRange() const = 0;
};

}  // namespace dwsinger2
