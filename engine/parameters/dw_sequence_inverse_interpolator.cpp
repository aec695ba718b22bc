#include "engine/parameters/dw_sequence_inverse_interpolator.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
std::size_t SequenceInverseInterpolator<T>::Read(std::size_t frames, IParameters<T>& out) {
  const std::size_t dimensions = buffer_.GetParameterVectorLength() - 1;
  if (out.GetParameterVectorLength() != dimensions)
    throw SynthesizerException("SequenceInverterInterpolator::Read() Vector length is wrong.");
  std::size_t done = 0;
  while (done < frames && upstream_->Read(1, buffer_) != 0) {
    const T* source = buffer_.FrameParameterVector(0);
    T* values = out.FrameParameterVector(done);
    if (source[dimensions] >= THRESHOLD)
      std::copy(source, source + dimensions, values);
    else
      std::fill(values, values + dimensions, SYNTHESIZER_NO_DATA);
    ++done;
  }
  return done;
}

template class SequenceInverseInterpolator<double>;

}  // namespace dwsinger2
