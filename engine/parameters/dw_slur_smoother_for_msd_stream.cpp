/*
 * Passes PDF vectors through from a cache of the upstream, altering just the last state of a
 * phoneme that runs into a slurred one. Read walks the positions by their timing records, asks
 * IsSmoothingPoint about each and mixes in the cached vector one position ahead. Open must succeed
 * before Seek, GetPosition or Read, which throw while label_ is null. Closing clears the label,
 * the position and the cache together.
 */
#include "engine/parameters/dw_slur_smoother_for_msd_stream.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t POOL_BLOCK_FRAMES = 128;
constexpr std::size_t MIN_STATES_TO_SMOOTH = 3;
constexpr double VARIANCE_SCALE = 0.25;

}  // namespace

SlurSmootherForMsdStream::SlurSmootherForMsdStream(IRandomAccessParameter<double>& upstream,
                                                   ITimingInfoGetter& timing, const LabelPatternList& patterns,
                                                   std::size_t vector_length, std::size_t windows,
                                                   std::size_t mean_offset, std::size_t variance_offset,
                                                   std::size_t weight_index)
    : upstream_(upstream),
      timing_(timing),
      patterns_(patterns),
      cache_(&upstream, 2 * vector_length * windows + 1, POOL_BLOCK_FRAMES),
      mean_offset_(mean_offset),
      variance_offset_(variance_offset),
      weight_index_(weight_index),
      dimensions_(vector_length * windows),
      vector_length_(2 * vector_length * windows + 1) {
  // Each block must fit whole: with vector_length 2 and windows 3, D is 6 and a vector has 13
  // values, so an offset may be at most 7 and the weight index at most 12.
  if (mean_offset_ + dimensions_ > vector_length_ || variance_offset_ + dimensions_ > vector_length_ ||
      weight_index_ >= vector_length_)
    throw std::invalid_argument("SlurSmootherForMsdStream() Offsets leave the PDF vector.");
}

void SlurSmootherForMsdStream::Reset() {
  // Cached vectors belong to the label being closed and must not answer reads for the next one.
  cache_.ReleaseCache();
  label_ = nullptr;
  position_ = 0;
}

bool SlurSmootherForMsdStream::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  position_ = 0;
  return true;
}

void SlurSmootherForMsdStream::Close() {
  upstream_.Close();
  Reset();
}

void SlurSmootherForMsdStream::CloseMyself() { Reset(); }

std::size_t SlurSmootherForMsdStream::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForMsdStream::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t SlurSmootherForMsdStream::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForMsdStream::GetPosition() Not opened.");
  return position_;
}

bool SlurSmootherForMsdStream::IsSmoothingPoint(const ITimingInfoGetter::TimingInfo& record) const {
  // In a phoneme of 5 states only frame_in_phoneme 4 qualifies. The test against GetNumPhonemes
  // comes before GetContext, so no context past the last phoneme is requested.
  return record.phoneme_frames >= MIN_STATES_TO_SMOOTH && record.frame_in_phoneme + 1 == record.phoneme_frames &&
         record.phoneme + std::size_t{1} < label_->GetNumPhonemes() &&
         patterns_.Match(label_->GetContext(record.phoneme + std::size_t{1}));
}

std::size_t SlurSmootherForMsdStream::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForMsdStream::Read() Not opened.");
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() != vector_length_)
    throw SynthesizerException("SlurSmootherForMsdStream::Read() Dimension of parameters is wrong.");

  // One position past the read, for a smoothing point at its end.
  const std::size_t begin = position_;
  const std::size_t cached = cache_.Cache(begin, count + 1);
  std::size_t written = 0;
  for (; written < count; ++written) {
    const std::size_t q = begin + written;
    const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(q);
    if (!record.IsValid() || record.phoneme >= label_->GetNumPhonemes()) break;
    const bool smoothing = IsSmoothingPoint(record);
    // A smoothing point also needs the vector after it; when that is not cached, the read ends
    // before the point instead of returning it unsmoothed.
    if (q + (smoothing ? 1 : 0) >= begin + cached) break;
    const double* here = cache_.GetCachedParameterVector(q);
    double* vector = out.FrameParameterVector(written);
    std::copy(here, here + vector_length_, vector);
    if (!smoothing) continue;
    const double* next = cache_.GetCachedParameterVector(q + 1);
    for (std::size_t e = 0; e < dimensions_; ++e) {
      // Means of 2.0 here and 4.0 next give 3.0, and a variance entry of 0.8 becomes 0.2 whatever
      // the next state holds.
      vector[mean_offset_ + e] = (here[mean_offset_ + e] + next[mean_offset_ + e]) * 0.5;
      vector[variance_offset_ + e] = here[variance_offset_ + e] * VARIANCE_SCALE;
    }
    // Written last, so the weight passes through unchanged even if its index falls inside one of
    // the two blocks.
    vector[weight_index_] = here[weight_index_];
  }
  position_ = begin + written;
  return written;
}

}  // namespace dwsinger2
