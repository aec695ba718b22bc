/*
 * Blends several generators into one stream, weighting each frame by the weight row of its
 * phoneme. Open has to come before Seek and Read, and the generators share one frame position,
 * which also stands for the interpolator's own. Read turns the requested frames into a phoneme
 * range, lets DecideWeights fill one row per phoneme and flag the generators worth reading, then
 * accumulates generator by generator and realigns them all at the end.
 */
#include "engine/parameters/dw_hmm_parameter_interpolator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

HmmParameterInterpolator::HmmParameterInterpolator(const IInterpolationRatio& ratio, ITimingInfoGetter& timing,
                                                   bool unbiased)
    : ratio_(ratio),
      timing_(timing),
      unbiased_(unbiased),
      generators_({"HmmParameterInterpolator::PushBackGenerator() Given generator pointer is nullptr.",
                   "Failed to seek. Parameter interpolator has no generators.",
                   "Failed to seek. Parameter interpolator gets different new positions from generators.",
                   "HmmParameterInterpolator::GetPosition(). Parameter interpolator has no generators."}) {}

// The range counts elements inside a frame's vector, not frames: first 2 and count 3 select
// elements 2, 3 and 4.
void HmmParameterInterpolator::SetRangeToUseMax(std::size_t first, std::size_t count) {
  max_first_ = first;
  max_end_ = EndOfFrameRange(first, count, "HmmParameterInterpolator::SetRangeToUseMax()");
}

bool HmmParameterInterpolator::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  // Only the address is kept, so the label has to stay alive until Close or Clear.
  label_ = &label;
  return generators_.Open(label);
}

void HmmParameterInterpolator::Close() {
  generators_.Close();
  label_ = nullptr;
}

std::size_t HmmParameterInterpolator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. Parameter interpolator is not opened.");
  return generators_.Seek(offset, direction);
}

void HmmParameterInterpolator::Clear() {
  label_ = nullptr;
  generators_.Clear();
  buffer_.Resize(0, 0);
  weights_.clear();
  to_read_.clear();
  max_first_ = max_end_ = 0;
}

void HmmParameterInterpolator::DecideWeights(std::size_t first, std::size_t end) {
  const std::size_t g = generators_.Size();
  // With 4 generators each weight starts at 0.25; this is final for unbiased mixing and is
  // overwritten by the ratio otherwise. The division relies on Read having refused an empty
  // generator list.
  weights_.assign(g * (end - first), 1.0 / static_cast<double>(g));
  to_read_.assign(g, 1);
  if (unbiased_) return;
  // The ratio writes Size() weights into a row of g.
  if (ratio_.Size() != g)
    throw SynthesizerException("Failed to read. Interpolation ratio size is different from generator list size.");
  // The row of phoneme k starts at (k - first) * g: with first 5 and 3 generators, phoneme 7 fills
  // weights 6 to 8.
  for (std::size_t k = first; k < end; ++k)
    if (!ratio_.GetRatio(k, weights_.data() + (k - first) * g))
      throw SynthesizerException("Failed to get interpolation ratio.");
  // The maximum ignores weights, so a generator weighing 0 can still supply it; a non-empty max
  // range therefore keeps every generator marked for reading.
  if (max_first_ != max_end_) return;
  for (std::size_t i = 0; i < g; ++i) {
    bool any = false;
    for (std::size_t row = 0; row < end - first && !any; ++row) any = !(weights_[row * g + i] == 0.0);
    to_read_[i] = any;
  }
}

std::size_t HmmParameterInterpolator::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. Parameter interpolator is not opened.");
  if (generators_.Empty()) throw SynthesizerException("Failed to read. No generators are set.");
  if (count == 0) return 0;
  const std::size_t p = generators_[0].GetPosition();
  const ITimingInfoGetter::TimingInfo& first_record = timing_.GetTimingInfo(p);
  if (!first_record.IsValid()) return 0;
  const std::size_t first = first_record.phoneme;
  // The count is at least 1 here, so position 100 and count 20 give last frame 119.
  const std::size_t last_frame = EndOfFrameRange(p, count, "HmmParameterInterpolator::Read()") - 1;
  const ITimingInfoGetter::TimingInfo& last_record = timing_.GetTimingInfo(last_frame);
  // If the last requested frame has no valid timing, the rows extend to the label's last phoneme.
  const std::size_t end = last_record.IsValid() ? last_record.phoneme + 1u : label_->GetNumPhonemes();
  if (end <= first) return 0;
  DecideWeights(first, end);

  const std::size_t length = out.GetParameterVectorLength();
  // Both the sum and the maximum build on what the output already holds, so it must start at 0.
  for (std::size_t j = 0; j < count; ++j) std::fill_n(out.FrameParameterVector(j), length, 0.0);
  buffer_.Resize(count, length);
  const std::size_t g = generators_.Size();
  for (std::size_t i = 0; i < g; ++i) {
    if (!to_read_[i]) continue;
    // The count only shrinks: if 20 frames are asked for and a generator delivers 15, later ones
    // are asked for 15 and 15 is returned. Output frames past the returned count may hold partial
    // sums.
    count = std::min(count, generators_[i].Read(count, buffer_));
    for (std::size_t j = 0; j < count; ++j) {
      const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(p + j);
      // This check also keeps the row index below inside weights_.
      if (!record.IsValid() || record.phoneme < first || record.phoneme >= end)
        throw std::logic_error("HmmParameterInterpolator::Read() Failed to get valid timing info.");
      const double w = weights_[(record.phoneme - first) * g + i];
      const double* in = buffer_.FrameParameterVector(j);
      double* target = out.FrameParameterVector(j);
      for (std::size_t l = 0; l < length; ++l) {
        if (InMaxRange(l))
          target[l] = std::max(target[l], in[l]);
        else
          target[l] += w * in[l];
      }
    }
  }
  // Skipped generators have not moved, and early ones may have read beyond the final count, so
  // each is set to the same frame for the next Read.
  for (std::size_t i = 0; i < g; ++i)
    SeekToFrame(generators_[i], p + count, "Failed to seek. Parameter interpolator gets different new positions from generators.");
  return count;
}

}  // namespace dwsinger2
