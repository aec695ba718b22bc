#include "engine/parameters/dw_parameter_shifter.h"

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
void ParameterShifter<T>::SetChange(std::size_t dimension, double change) {
  if (dimension >= changes_.size()) {
    if (change == 0) return;
    changes_.resize(dimension + 1, 0.0);
  }
  changes_[dimension] = change;
  while (!changes_.empty() && changes_.back() == 0) changes_.pop_back();
}

template <typename T>
double ParameterShifter<T>::GetChange(std::size_t dimension) const {
  return dimension < changes_.size() ? changes_[dimension] : 0.0;
}

template <typename T>
std::size_t ParameterShifter<T>::Read(std::size_t frames, IParameters<T>& out) {
  const std::size_t count = upstream_->Read(frames, out);
  if (changes_.empty()) return count;
  if (out.GetParameterVectorLength() < changes_.size())
    throw SynthesizerException("ParameterShifter::Read() Given index is out of range.");
  for (std::size_t i = 0; i < count; ++i) {
    T* vector = out.FrameParameterVector(i);
    for (std::size_t d = 0; d < changes_.size(); ++d) {
      if (vector[d] == SYNTHESIZER_NO_DATA) continue;
      vector[d] = limits_.Clamp(d, vector[d] + changes_[d]);
    }
  }
  return count;
}

template class ParameterShifter<double>;

}  // namespace dwsinger2
