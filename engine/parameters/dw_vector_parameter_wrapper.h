#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Frames in a caller's flat buffer: frame i begins at data + i * vector_length. Owns nothing.
template <typename T>
class VectorParameterWrapper : public IParameters<T> {
 public:
  VectorParameterWrapper(T* data, std::size_t vector_length) : data_(data), vector_length_(vector_length) {}

  const T* FrameParameterVector(std::size_t frame) const override { return data_ + frame * vector_length_; }
  T* FrameParameterVector(std::size_t frame) override { return data_ + frame * vector_length_; }
  std::size_t GetParameterVectorLength() const override { return vector_length_; }

 private:
  T* data_;
  std::size_t vector_length_;
};

}  // namespace dwsinger2
