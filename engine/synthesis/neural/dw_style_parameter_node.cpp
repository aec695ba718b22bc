/*
 * Reads frames from the upstream, then corrects them in place with a weighted sum of the style
 * rows, computed anew for each frame.
 */
#include "engine/synthesis/neural/dw_style_parameter_node.h"

#include <algorithm>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

// Weights 0.25 and 0.75 on rows {2} and {4, 8} give {3.5, 6}: a missing entry adds nothing.
// Weights without a row are ignored.
bool StyleParameterNode::MixCorrection(const std::vector<double>& weights) {
  work_.clear();
  if (weights.empty()) return false;
  for (std::size_t s = 0; s < weights.size() && s < table_.size(); ++s) {
    const std::vector<double>& row = table_[s];
    if (work_.size() < row.size()) work_.resize(row.size(), 0.0);
    for (std::size_t k = 0; k < row.size(); ++k) work_[k] += weights[s] * row[k];
  }
  // NaN is not neutral.
  return std::any_of(work_.begin(), work_.end(), [this](double value) { return !(value == neutral_); });
}

std::size_t StyleParameterNode::Read(std::size_t frames, IParameters<double>& out) {
  // Taken before the read, so that position + i is the index of frame i.
  const std::size_t position = upstream_.GetPosition();
  const std::size_t count = upstream_.Read(frames, out);
  if (table_.empty() || count == 0) return count;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ratio_.GetRatio(position + i, weights_)) throw SynthesizerException(messages_.no_ratio);
    // A neutral mix leaves this frame and the rest of the read as read.
    if (!MixCorrection(weights_)) break;
    if (out.GetParameterVectorLength() < begin_ + work_.size()) throw SynthesizerException(messages_.out_of_range);
    double* values = out.FrameParameterVector(i) + begin_;
    for (std::size_t k = 0; k < work_.size(); ++k) {
      // Values marked as no data keep their mark.
      if (values[k] != SYNTHESIZER_NO_DATA) values[k] = Apply(values[k], work_[k]);
    }
  }
  return count;
}

}  // namespace dwsinger2
