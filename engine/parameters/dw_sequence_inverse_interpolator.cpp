#include "engine/parameters/dw_sequence_inverse_interpolator.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
std::size_t SequenceInverseInterpolator<T>::Read(std::size_t frames, IParameters<T>& out) {
  const std::size_t dimensions = buffer_.GetParameterVectorLength() - 1;
  if (out.GetParameterVectorLength() != dimensions)
    throw SynthesizerException("SequenceInverterInterpolator::Read() Vector length is wrong.");
  // The upstream is read in runs of up to CHUNK_FRAMES: a cache behind it then fills a run at a time, not frame by
  // frame.
  const std::size_t run = std::min(frames, CHUNK_FRAMES);
  if (buffer_.GetNumFrames() < run) buffer_.Resize(run, dimensions + 1);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t got = upstream_->Read(std::min(frames - done, buffer_.GetNumFrames()), buffer_);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i, ++done) {
      const T* source = buffer_.FrameParameterVector(i);
      T* values = out.FrameParameterVector(done);
      if (source[dimensions] >= THRESHOLD)
        std::copy(source, source + dimensions, values);
      else
        std::fill(values, values + dimensions, SYNTHESIZER_NO_DATA);
    }
  }
  return done;
}

template class SequenceInverseInterpolator<double>;

}  // namespace dwsinger2
