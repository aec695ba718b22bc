/*
 * Presents side frames of its own and a borrowed centre as one run of frames. Both side parts lie
 * back to back in one matrix, so the centre can be exchanged or change its length without moving
 * them.
 */
#include "engine/parameters/dw_parameters_with_side_buffer.h"

#include <stdexcept>

namespace dwsinger2 {

void ParametersWithSideBuffer::SetSideBlockSizes(std::size_t before, std::size_t after) {
  side_buffer_.Resize(before + after, vector_length_);
  before_ = before;
  after_ = after;
}

void ParametersWithSideBuffer::SetCenter(IParameters<double>* centre, std::size_t count) {
  if (centre == nullptr && count > 0)
    throw std::invalid_argument("Cannot set center block of parameters with side buffer. Null pointer.");
  centre_ = centre;
  centre_count_ = count;
}

const double* ParametersWithSideBuffer::FrameParameterVector(std::size_t frame) const {
  return const_cast<ParametersWithSideBuffer*>(this)->FrameParameterVector(frame);
}

double* ParametersWithSideBuffer::FrameParameterVector(std::size_t frame) {
  if (frame < before_) return side_buffer_.Row(frame);
  if (frame < before_ + centre_count_) return centre_->FrameParameterVector(frame - before_);
  // Skipping the centre's frames gives the matrix row: with 2 before, 5 in the centre and 3 after,
  // frame 7 is row 2 and frame 9 is row 4.
  if (frame < before_ + centre_count_ + after_) return side_buffer_.Row(frame - centre_count_);
  throw std::range_error("Cannot get frame parameter vector from parameters with side buffer. Index is too large.");
}

}  // namespace dwsinger2
