/*
 * Adds to or multiplies a range of dimensions, in place, on the frames just read from upstream.
 * The amount is worked out anew for each frame as the sum of the per-style values times that
 * frame's style weights. SetChangeValue only stores the settings, so a change takes effect from
 * the next Read.
 */
#include "engine/parameters/dw_parameter_changer_according_to_style.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

void ParameterChangerAccordingToStyle::SetChangeValue(std::size_t type, const std::vector<double>& values,
                                                      std::size_t begin, std::size_t end) {
  type_ = type;
  values_ = values;
  begin_ = begin;
  end_ = end;
}

std::size_t ParameterChangerAccordingToStyle::Read(std::size_t count, IParameters<double>& frames) {
  // Taken before the upstream read moves it, so that frame k of the result is stream frame p + k.
  const std::size_t p = Upstream().GetPosition();
  const std::size_t n = Upstream().Read(count, frames);
  if ((type_ != CHANGE_ADD && type_ != CHANGE_MULTIPLY) || values_.empty() || begin_ >= end_) return n;
  const double missing_style = type_ == CHANGE_ADD ? 0.0 : 1.0;
  const std::size_t end = std::min(end_, frames.GetParameterVectorLength());
  for (std::size_t k = 0; k < n; ++k) {
    if (!ratio_.GetRatio(p + k, weights_)) throw SynthesizerException("Cannot get interpolation ratio.");
    double g = 0;
    // With values {4} and weights 0.25 and 0.75, adding gives 0.25 * 4 + 0.75 * 0 = 1 and
    // multiplying gives 0.25 * 4 + 0.75 * 1 = 1.75.
    for (std::size_t j = 0; j < weights_.size(); ++j)
      g += weights_[j] * (j < values_.size() ? values_[j] : missing_style);
    if (g == missing_style) continue;
    double* vector = frames.FrameParameterVector(k);
    for (std::size_t d = begin_; d < end; ++d) {
      if (vector[d] == SYNTHESIZER_NO_DATA) continue;
      vector[d] = type_ == CHANGE_ADD ? vector[d] + g : vector[d] * g;
    }
  }
  return n;
}

}  // namespace dwsinger2
