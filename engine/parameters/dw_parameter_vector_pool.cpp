/*
 * Hands out vector-sized buffers from a free list, which Pop refills with a whole block when it is
 * empty and Push feeds with returned ones. Clear drops the list together with the blocks its
 * pointers lead into.
 */
#include "engine/parameters/dw_parameter_vector_pool.h"

#include <stdexcept>

namespace dwsinger2 {

template <typename T>
ParameterVectorPool<T>::ParameterVectorPool(std::size_t vector_length, std::size_t block_frames)
    : vector_length_(vector_length), block_frames_(block_frames) {
  if (vector_length == 0 || block_frames == 0)
    throw std::invalid_argument("ParameterVectorPool::ParameterVectorPool() Vector length and block frames must be positive.");
}

template <typename T>
T* ParameterVectorPool<T>::Pop() {
  if (free_.empty()) {
    Matrix<T>& block = blocks_.emplace_back(block_frames_, vector_length_);
    // Room for every buffer, so that returning them never grows the list.
    free_.reserve(blocks_.size() * block_frames_);
    for (std::size_t row = 0; row < block_frames_; ++row) free_.push_back(block.Row(row));
  }
  // The buffer returned last goes out first and still holds its old values, so the caller has to
  // overwrite it.
  T* buffer = free_.back();
  free_.pop_back();
  return buffer;
}

template <typename T>
void ParameterVectorPool<T>::Push(T* buffer) {
  free_.push_back(buffer);
}

template <typename T>
void ParameterVectorPool<T>::Clear() {
  // Swapping with an empty vector gives up the capacity as well, which clear() would keep.
  std::vector<T*>().swap(free_);
  blocks_.clear();
}

template class ParameterVectorPool<double>;

}  // namespace dwsinger2
