#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// Where a frame-parameter read lands: a caller's flat vector of rows, each `width` values taken from a
// read vector starting at `first_column`. The vector is not owned and keeps the size the caller gave it.
class ParameterContainer {
 public:
  ParameterContainer(std::vector<double>* output, std::size_t first_column, std::size_t width)
      : output_(output), first_column_(first_column), width_(width) {}

  bool HasOutput() const { return output_ != nullptr; }
  // The frames the output can hold: its size divided by the width (0 without output or width).
  std::size_t GetRows() const;
  // Copies `width` values of one read vector of `vector_length` values into row `frame`. Throws
  // std::out_of_range for a frame beyond the rows and for a column range beyond the vector.
  void SetParameters(std::size_t frame, const double* vector, std::size_t vector_length);

 private:
  std::vector<double>* output_;
  std::size_t first_column_;
  std::size_t width_;
};

}  // namespace dwsinger2
