#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_vector_pool.h"

namespace dwsinger2 {

// What the frame caches share: the upstream they read and the pool their frame buffers come from.
// A cache keeps a frame list whose element 0 holds frame `origin`; a slot is null or a pool buffer.
template <typename T>
class ParameterCacheBase {
 public:
  // Frames held in a list of frame pointers: frame i is list[start + i].
  class Parameters : public IParameters<T> {
   public:
    Parameters(T** list, std::size_t vector_length, std::size_t start)
        : list_(list), vector_length_(vector_length), start_(start) {}

    const T* FrameParameterVector(std::size_t frame) const override { return list_[start_ + frame]; }
    T* FrameParameterVector(std::size_t frame) override { return list_[start_ + frame]; }
    std::size_t GetParameterVectorLength() const override { return vector_length_; }

   private:
    T** list_;
    std::size_t vector_length_;
    std::size_t start_;
  };

  // The upstream is not owned.
  ParameterCacheBase(IRandomAccessParameter<T>* upstream, std::size_t vector_length, std::size_t block_frames);
  virtual ~ParameterCacheBase() = default;

  // Reads frames [first, end) from the upstream into their slots, giving null slots a buffer and
  // reusing the others; the slots past a short read go back to the pool. Answers the frames read.
  // When the upstream read throws, every slot of the range goes back to the pool.
  std::size_t CacheTargetRange(std::vector<T*>& list, std::size_t origin, std::size_t first, std::size_t end);
  // Returns the buffers of frames [first, end) to the pool and nulls their slots.
  void ReleaseRange(std::vector<T*>& list, std::size_t origin, std::size_t first, std::size_t end);
  // Seeks the upstream to a frame; any other answer throws SynthesizerException with `message`.
  void SeekUpstream(std::size_t frame, const char* message);

  IRandomAccessParameter<T>& GetUpstream() { return *upstream_; }
  ParameterVectorPool<T>& GetPool() { return pool_; }
  const ParameterVectorPool<T>& GetPool() const { return pool_; }

 private:
  IRandomAccessParameter<T>* upstream_;
  ParameterVectorPool<T> pool_;
};

extern template class ParameterCacheBase<double>;

}  // namespace dwsinger2
