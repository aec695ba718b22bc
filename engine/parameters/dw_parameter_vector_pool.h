#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "engine/parameters/dw_matrix.h"

namespace dwsinger2 {

// Frame buffers carved from blocks of `block_frames` rows. A buffer never moves and is freed only
// with its block, so recycling buffers through the free list allocates nothing.
template <typename T>
class ParameterVectorPool {
 public:
  // Both sizes must be positive.
  ParameterVectorPool(std::size_t vector_length, std::size_t block_frames);
  virtual ~ParameterVectorPool() = default;
  ParameterVectorPool(const ParameterVectorPool&) = delete;
  ParameterVectorPool& operator=(const ParameterVectorPool&) = delete;

  // A free buffer; an empty free list first gets every row of one new zero-filled block, in row
  // order, so a fresh block hands out its last row first.
  T* Pop();
  // Returns a buffer as it is, not zeroed.
  void Push(T* buffer);
  // Frees every block and the free list. No buffer may be out.
  void Clear();

  std::size_t GetVectorLength() const { return vector_length_; }

 private:
  std::size_t vector_length_;
  std::size_t block_frames_;
  std::list<Matrix<T>> blocks_;  // a list: blocks never move
  std::vector<T*> free_;
};

extern template class ParameterVectorPool<double>;

}  // namespace dwsinger2
