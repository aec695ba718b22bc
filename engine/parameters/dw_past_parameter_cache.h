#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"

namespace dwsinger2 {

// A look-back cache: keeps the last `look_back` frames read, as long as they are contiguous with the
// latest read, and serves them again without asking the upstream. Reads that start inside the kept
// range take what it holds and fetch the rest. The upstream is not owned.
template <typename T>
class PastParameterCache : public IRandomAccessParameter<T>, public IParameters<T>, public IParameterCacheReleaser {
 public:
  PastParameterCache(IRandomAccessParameter<T>& upstream, std::size_t vector_length, std::size_t pool_block);
  ~PastParameterCache() override { ReleaseCache(); }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws SynthesizerException for frames of another vector length, or when the upstream cannot be
  // sought to the first frame the cache does not hold.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  // Moves the position only; the upstream is sought by the next read that needs it.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }

  // The cached vector of a frame, or null.
  const T* FrameParameterVector(std::size_t frame) const override;
  T* FrameParameterVector(std::size_t frame) override;
  std::size_t GetParameterVectorLength() const override { return cache_.GetPool().GetVectorLength(); }

  // Gives every cached frame back to the pool; the frame list keeps its base and size.
  void ReleaseCache() override;

  // The cached range [first, end); empty when they are equal.
  std::size_t GetFirstCachedFrame() const { return first_; }
  std::size_t GetEndOfCachedFrames() const { return end_; }

  // How many of the latest frames are kept, set by the owner right after construction.
  std::size_t look_back = 0;

 private:
  // The cache rebases its frame list only when the kept range moved this far past the list's base.
  static constexpr std::size_t MAX_LEADING_EMPTY_FRAMES = 256;

  void Reset();
  // Keeps [first, end) of what the cache held and this read delivered (frame f of the read at out's
  // frame f - read_start).
  void Keep(std::size_t first, std::size_t end, std::size_t read_start, const IParameters<T>& out);

  ParameterCacheBase<T> cache_;
  std::vector<T*> list_;  // frame f at list_[f - origin_]
  std::size_t origin_ = 0;
  std::size_t first_ = 0;
  std::size_t end_ = 0;
  std::size_t position_ = 0;
};

extern template class PastParameterCache<double>;

}  // namespace dwsinger2
