/*
 * Reads the inputs in list order into one scratch buffer and adds each, weighted, to the caller's
 * frames, with the frame count shrinking to the shortest delivery so far.
 */
#include "engine/parameters/dw_parameter_adder.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

ParameterAdder::ParameterAdder()
    : inputs_({"ParameterAdder::PushBackGenerator() Given generator pointer is nullptr.",
               "Failed to seek. Parameter adder has no generators.",
               "Failed to seek. Parameter adder gets different new positions from generators.",
               "ParameterAdder::GetPosition(). Parameter adder has no generators."}) {}

void ParameterAdder::Clear() {
  inputs_.Clear();
  weights_.clear();
  scratch_ = GeneratedParameters<double>();
}

std::size_t ParameterAdder::Read(std::size_t count, IParameters<double>& frames) {
  if (inputs_.Empty()) throw SynthesizerException("Failed to read. No generators are set.");
  if (count == 0) return 0;
  const std::size_t length = frames.GetParameterVectorLength();
  for (std::size_t k = 0; k < count; ++k) std::fill_n(frames.FrameParameterVector(k), length, 0.0);
  scratch_.Resize(count, length);
  for (std::size_t i = 0; i < inputs_.Size(); ++i) {
    const std::size_t n = inputs_[i].Read(count, scratch_);
    if (n < count) {
      // The inputs before i have already read count frames, so they step back by the shortfall.
      // Asked for 10 with input 2 giving 7, inputs 0 and 1 seek by -3 and later inputs are asked
      // for 7.
      for (std::size_t j = 0; j < i; ++j) inputs_[j].Seek(-static_cast<int>(count - n), std::ios_base::cur);
      count = n;
    }
    const double weight = i < weights_.size() ? weights_[i] : 1.0;
    // Skipped only after its read, so an input of weight 0 still moves on and can still shorten
    // the count.
    if (weight == 0) continue;
    for (std::size_t k = 0; k < count; ++k) {
      double* out = frames.FrameParameterVector(k);
      const double* in = scratch_.FrameParameterVector(k);
      for (std::size_t d = 0; d < length; ++d) out[d] += weight * in[d];
    }
  }
  return count;
}

}  // namespace dwsinger2
