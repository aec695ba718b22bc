#pragma once

#include <cstddef>

#include "engine/parameters/dw_matrix.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// A centre block borrowed from another container between side frames of its own: `before` side
// frames, the centre's frames, then `after` side frames. Frames beyond them throw.
class ParametersWithSideBuffer : public IParameters<double> {
 public:
  explicit ParametersWithSideBuffer(std::size_t vector_length) : vector_length_(vector_length) {}

  void SetSideBlockSizes(std::size_t before, std::size_t after);
  // The centre is not owned; null is allowed only with a count of 0.
  void SetCenter(IParameters<double>* centre, std::size_t count);

  const double* FrameParameterVector(std::size_t frame) const override;
  double* FrameParameterVector(std::size_t frame) override;
  std::size_t GetParameterVectorLength() const override { return vector_length_; }

 private:
  std::size_t vector_length_;
  Matrix<double> side_buffer_;
  std::size_t before_ = 0;
  std::size_t after_ = 0;
  IParameters<double>* centre_ = nullptr;
  std::size_t centre_count_ = 0;
};

}  // namespace dwsinger2
