#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_vector_pool.h"

namespace dwsinger2 {

// Seeks a node to a frame from the beginning; a frame beyond the seek offset range or any other
// answer throws SynthesizerException with `message`.
void SeekToFrame(IInputStreamRandomAccessor& node, std::size_t frame, const char* message);

// begin + count; throws std::invalid_argument, naming `operation`, when that leaves the index range.
std::size_t EndOfFrameRange(std::size_t begin, std::size_t count, const char* operation);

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
  void SeekUpstream(std::size_t frame, const char* message) { SeekToFrame(*upstream_, frame, message); }

  // Makes a frame list whose cached range is [begin, end) cover [first, last) (first < last). The
  // list is rebased only when first lies before the origin or more than `max_leading` frames past
  // it; otherwise it is resized to end at last, or only grown when `shrink` is false. A cached
  // range outside [first, last) throws std::logic_error with `message`.
  static void AdjustFrameList(std::vector<T*>& list, std::size_t& origin, std::size_t begin, std::size_t end,
                              std::size_t first, std::size_t last, std::size_t max_leading, bool shrink,
                              const char* message);
  // Copies the cached frames [first, end) of a list into out at frame − begin.
  static void CopyFrames(const std::vector<T*>& list, std::size_t origin, std::size_t first, std::size_t end,
                         std::size_t begin, IParameters<T>& out);

  IRandomAccessParameter<T>& GetUpstream() { return *upstream_; }
  ParameterVectorPool<T>& GetPool() { return pool_; }
  const ParameterVectorPool<T>& GetPool() const { return pool_; }

 private:
  IRandomAccessParameter<T>* upstream_;
  ParameterVectorPool<T> pool_;
};

extern template class ParameterCacheBase<double>;

}  // namespace dwsinger2
