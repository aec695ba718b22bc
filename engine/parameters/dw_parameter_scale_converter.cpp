#include "engine/parameters/dw_parameter_scale_converter.h"

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

namespace {

// The limit of a dimension, or SYNTHESIZER_NO_DATA when it has none.
double LimitAt(const std::vector<double>& limits, std::size_t dimension) {
  return dimension < limits.size() ? limits[dimension] : SYNTHESIZER_NO_DATA;
}

}  // namespace

void ParameterScaleConverter::SetParameter(std::vector<double>& table, std::size_t index, double value,
                                           double default_value) {
  if (index >= table.size()) {
    if (value == default_value) return;
    table.resize(index + 1, default_value);
  }
  table[index] = value;
  while (!table.empty() && table.back() == default_value) table.pop_back();
}

double ParameterScaleConverter::GetChange(std::size_t dimension) const {
  return dimension < scales_.size() ? scales_[dimension] : 1.0;
}

void ParameterScaleConverter::Clear() {
  scales_.clear();
  lower_limits_.clear();
  upper_limits_.clear();
}

std::size_t ParameterScaleConverter::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = Upstream().Read(count, frames);
  if (scales_.empty() || n == 0) return n;
  if (frames.GetParameterVectorLength() < scales_.size())
    throw SynthesizerException("ParameterScaleConverter::Read() Given index is out of range.");
  for (std::size_t k = 0; k < n; ++k) {
    double* vector = frames.FrameParameterVector(k);
    for (std::size_t d = 0; d < scales_.size(); ++d) {
      if (vector[d] == SYNTHESIZER_NO_DATA) continue;
      double u = vector[d] * scales_[d];
      const double lower = LimitAt(lower_limits_, d);
      const double upper = LimitAt(upper_limits_, d);
      if (lower != SYNTHESIZER_NO_DATA && u < lower) u = lower;
      if (upper != SYNTHESIZER_NO_DATA && u > upper) u = upper;
      vector[d] = u;
    }
  }
  return n;
}

}  // namespace dwsinger2
