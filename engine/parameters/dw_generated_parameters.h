#pragma once

#include <cstddef>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Frames owned in a matrix; frame i is row i.
template <typename T>
class GeneratedParameters : public IParameters<T> {
 public:
  GeneratedParameters() = default;
  GeneratedParameters(std::size_t frames, std::size_t vector_length) : matrix_(frames, vector_length) {}

  // The matrix resize rule: an unchanged shape keeps the contents.
  void Resize(std::size_t frames, std::size_t vector_length) { matrix_.Resize(frames, vector_length); }
  std::size_t GetNumFrames() const { return matrix_.GetRows(); }

  const T* FrameParameterVector(std::size_t frame) const override { return matrix_.Row(frame); }
  T* FrameParameterVector(std::size_t frame) override { return matrix_.Row(frame); }
  std::size_t GetParameterVectorLength() const override { return matrix_.GetColumns(); }

 private:
  Matrix<T> matrix_;
};

}  // namespace dwsinger2
