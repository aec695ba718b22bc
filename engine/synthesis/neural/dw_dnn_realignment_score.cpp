/*
 * Scoring is a lookup chain: the timing getter names the phoneme at a position, the opened label
 * supplies that phoneme's context, and the context is tested against patterns compiled into a
 * pool. Replacing the patterns also closes the label, so the patterns are set first, then Open is
 * called, then Read. The label is kept by address and has to stay alive until Close.
 */
#include "engine/synthesis/neural/dw_dnn_realignment_score.h"

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

void DnnRealignmentScore::RemovePatterns() {
  // The stored indices mean something only for the pool they came from, so both are emptied
  // together.
  patterns_.clear();
  pool_.Clear();
}

bool DnnRealignmentScore::SetCorePatterns(const std::vector<std::string>& patterns) {
  Close();
  RemovePatterns();
  for (const std::string& pattern : patterns) {
    // An empty pattern counts as invalid without asking the pool, so it makes the whole list fail.
    const unsigned int index = pattern.empty() ? LabelPatternPool::INVALID_INDEX : pool_.GetPatternIndex(pattern);
    if (index == LabelPatternPool::INVALID_INDEX) {
      RemovePatterns();
      return false;
    }
    patterns_.push_back(index);
  }
  return true;
}

bool DnnRealignmentScore::Match(const AnalyzedContext& context) const {
  for (const std::uint32_t index : patterns_) {
    // One match is enough; with no patterns set, each frame scores 0.
    if (pool_.GetPattern(index)->Match(context)) return true;
  }
  return false;
}

bool DnnRealignmentScore::Open(const ILabelWithTime& label) {
  Close();
  label_ = &label;
  return true;
}

void DnnRealignmentScore::Close() {
  label_ = nullptr;
  position_ = 0;
}

void DnnRealignmentScore::Clear() {
  Close();
  RemovePatterns();
}

std::size_t DnnRealignmentScore::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. Converter from PDF to parameteres is not opened.");
  if (out.GetParameterVectorLength() != 2) {
    throw SynthesizerException("DnnRealignmentScore::Read() Dimension of parameter is wrong.");
  }
  const std::size_t start = position_;
  while (position_ - start < frames) {
    const ITimingInfoGetter::TimingInfo& timing = timing_.GetTimingInfo(position_);
    // With 10 valid positions, a read of 8 frames from position 5 fills 5 rows and returns 5.
    if (!timing.IsValid()) break;
    // Rows count from the start of this read, not from position 0.
    double* vector = out.FrameParameterVector(position_ - start);
    vector[1] = 0.0;
    vector[0] = Match(label_->GetContext(timing.phoneme)) ? 1.0 : 0.0;
    ++position_;
  }
  return position_ - start;
}

std::size_t DnnRealignmentScore::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Converter from PDF to parameters is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t DnnRealignmentScore::GetPosition() {
  if (label_ == nullptr) {
    throw SynthesizerException("Failed to get offset. Convereter from PDF to parameters is not opened.");
  }
  return position_;
}

}  // namespace dwsinger2
