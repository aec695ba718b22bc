/*
 * Shifts each configured dimension and then scales by a rate whatever lies above that dimension's
 * threshold. Set edits a table indexed by dimension and Read applies it in place to the upstream's
 * frames. Dimensions past the end of the table pass through unchanged, and the table's length is
 * also the least frame width that Read accepts.
 */
#include "engine/parameters/dw_parameter_compressor.h"

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

void ParameterCompressor::Set(std::size_t dimension, double threshold, double shift, double rate) {
  if (dimension >= settings_.size()) settings_.resize(dimension + 1);
  settings_[dimension] = {threshold, shift, rate};
  while (!settings_.empty() && settings_.back().shift == 0 && settings_.back().rate == 1) settings_.pop_back();
}

std::size_t ParameterCompressor::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = Upstream().Read(count, frames);
  if (settings_.empty() || n == 0) return n;
  if (frames.GetParameterVectorLength() < settings_.size())
    throw SynthesizerException("ParameterCompressor::Read() Given index is out of range.");
  for (std::size_t k = 0; k < n; ++k) {
    double* vector = frames.FrameParameterVector(k);
    for (std::size_t d = 0; d < settings_.size(); ++d) {
      if (vector[d] == SYNTHESIZER_NO_DATA) continue;
      const Setting& s = settings_[d];
      double u = vector[d] + s.shift;
      // The threshold is compared with the shifted value: with threshold 10, shift 2 and rate 0.5,
      // an input of 12 becomes 14 and then 10 + 4 * 0.5 = 12.
      if (s.rate != 1 && u > s.threshold) u = s.threshold + (u - s.threshold) * s.rate;
      vector[d] = u;
    }
  }
  return n;
}

}  // namespace dwsinger2
