#include "engine/parameters/dw_constant_parameter_generator.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
bool ConstantParameterGenerator<T>::Open(const ILabelWithTime&) {
  position_ = 0;
  return true;
}

template <typename T>
std::size_t ConstantParameterGenerator<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (value_.size() != out.GetParameterVectorLength())
    throw SynthesizerException("ConstantParameterGenerator::Read() Parameter vector length is wrong.");
  if (value_.empty()) throw SynthesizerException("ConstantParameterGenerator::Read() Parameter vector length is zero.");
  for (std::size_t i = 0; i < frames; ++i) std::copy(value_.begin(), value_.end(), out.FrameParameterVector(i));
  position_ += frames;
  return frames;
}

template <typename T>
std::size_t ConstantParameterGenerator<T>::Seek(int offset, std::ios_base::seekdir direction) {
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

template class ConstantParameterGenerator<double>;

}  // namespace dwsinger2
