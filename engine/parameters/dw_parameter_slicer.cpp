/*
 * Copies a window of each upstream frame to the caller by way of a one-frame buffer, so the
 * caller's frames need only hold the window. Set chooses the window; until then its length is 0,
 * and Read advances the upstream without writing any values.
 */
#include "engine/parameters/dw_parameter_slicer.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
void ParameterSlicer<T>::Set(std::size_t begin, std::size_t length) {
  // Testing begin first keeps the subtraction from wrapping: in a width of 10, begin 8 leaves room
  // for a length of at most 2.
  if (begin > buffer_.GetParameterVectorLength() || length > buffer_.GetParameterVectorLength() - begin)
    throw SynthesizerException("ParameterSlicer::Set() Vector length is smaller than begin index + length.");
  begin_ = begin;
  length_ = length;
}

template <typename T>
std::size_t ParameterSlicer<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (out.GetParameterVectorLength() < length_)
    throw SynthesizerException("ParameterSlicer::Read() Vector length is smaller than begin index + length.");
  std::size_t done = 0;
  while (done < frames && upstream_->Read(1, buffer_) != 0) {
    const T* source = buffer_.FrameParameterVector(0) + begin_;
    std::copy(source, source + length_, out.FrameParameterVector(done));
    ++done;
  }
  return done;
}

template class ParameterSlicer<double>;

}  // namespace dwsinger2
