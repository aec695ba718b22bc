/*
 * Mixes its inputs into one stream by summing their vectors, each multiplied by its weight for the
 * frame. Read goes frame by frame, because the weights may change with each one, and takes a
 * single frame from every input in turn. Open checks that there is one weight source entry per
 * input before the list opens them.
 */
#include "engine/parameters/dw_parameter_interpolator.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

ParameterInterpolator::ParameterInterpolator(const IInterpolationRatio& ratio)
    : ratio_(ratio),
      inputs_({"ParameterInterpolator::PushBackGenerator() Given generator pointer is nullptr.",
               "Failed to seek. Parameter interpolator has no generators.",
               "Failed to seek. Parameter interpolator gets different new positions from generators.",
               "ParameterInterpolator::GetPosition(). Parameter interpolator has no generators."}) {}

bool ParameterInterpolator::Open(const ILabelWithTime& label) {
  if (ratio_.Size() != inputs_.Size())
    throw SynthesizerException("Failed to open. Interpolation ratio size is different from generator list size.");
  return inputs_.Open(label);
}

std::size_t ParameterInterpolator::Read(std::size_t count, IParameters<double>& frames) {
  if (inputs_.Empty()) throw SynthesizerException("Failed to read. No generators are set.");
  if (count == 0) return 0;
  const std::size_t p = inputs_[0].GetPosition();
  const std::size_t length = frames.GetParameterVectorLength();
  scratch_.Resize(1, length);
  std::size_t k = 0;
  for (; k < count; ++k) {
    // Tested before any input is read for this frame, so on leaving here the inputs all stand at p
    // + k.
    if (!ratio_.GetRatio(p + k, weights_) || weights_.size() < inputs_.Size()) break;
    double* out = frames.FrameParameterVector(k);
    // The output is a running sum and has to start at 0: weights 0.25 and 0.75 on inputs 8 and 4
    // give 2 + 3 = 5.
    std::fill_n(out, length, 0.0);
    for (std::size_t i = 0; i < inputs_.Size(); ++i) {
      if (inputs_[i].Read(1, scratch_) == 0) {
        // Inputs before i have already consumed this frame, so they step back to p + k, where
        // input i ran out. The partly summed frame k lies outside the returned count.
        for (std::size_t j = 0; j < i; ++j) inputs_[j].Seek(static_cast<int>(p + k), std::ios_base::beg);
        return k;
      }
      const double* in = scratch_.FrameParameterVector(0);
      for (std::size_t d = 0; d < length; ++d) out[d] += weights_[i] * in[d];
    }
  }
  return k;
}

}  // namespace dwsinger2
