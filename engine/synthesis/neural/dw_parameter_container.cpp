/*
 * Copies a column range of each read vector into one row of a flat output, checking row and
 * columns first.
 */
#include "engine/synthesis/neural/dw_parameter_container.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dwsinger2 {

// Division drops an incomplete last row: 10 values at width 4 give 2.
std::size_t ParameterContainer::GetRows() const {
  if (output_ == nullptr || width_ == 0) return 0;
  return output_->size() / width_;
}

void ParameterContainer::SetParameters(std::size_t frame, const double* vector, std::size_t vector_length) {
  // Also catches a null output, which has 0 rows.
  if (frame >= GetRows()) throw std::out_of_range("ParameterContainer::SetParameters() Frame index is out of range.");
  // A column range past the read vector would copy whatever lies behind it.
  if (first_column_ > vector_length || width_ > vector_length - first_column_) {
    throw std::out_of_range("ParameterContainer::SetParameters() Columns " + std::to_string(first_column_) + " to " +
                            std::to_string(first_column_ + width_) + " exceed the vector length " +
                            std::to_string(vector_length) + ".");
  }
  // Row 2 with width 3 and first column 1 puts vector values 1 to 3 at output positions 6 to 8.
  std::copy_n(vector + first_column_, width_, output_->begin() + static_cast<std::ptrdiff_t>(frame * width_));
}

}  // namespace dwsinger2
