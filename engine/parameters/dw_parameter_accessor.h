#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// A window into another container: frame i is the target's frame (frame_offset + i) from element
// begin_dimension on, `length` values wide. Lets an upstream Read write into part of the caller's
// frames or dimensions. Owns nothing.
template <typename T>
class ParameterAccessor : public IParameters<T> {
 public:
  ParameterAccessor(IParameters<T>& target, std::size_t frame_offset, std::size_t begin_dimension, std::size_t length)
      : target_(&target), frame_offset_(frame_offset), begin_dimension_(begin_dimension), length_(length) {}

  const T* FrameParameterVector(std::size_t frame) const override {
    return static_cast<const IParameters<T>*>(target_)->FrameParameterVector(frame_offset_ + frame) + begin_dimension_;
  }
  T* FrameParameterVector(std::size_t frame) override {
    return target_->FrameParameterVector(frame_offset_ + frame) + begin_dimension_;
  }
  std::size_t GetParameterVectorLength() const override { return length_; }

 private:
  IParameters<T>* target_;
  std::size_t frame_offset_;
  std::size_t begin_dimension_;
  std::size_t length_;
};

}  // namespace dwsinger2
