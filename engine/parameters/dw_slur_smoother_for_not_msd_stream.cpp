/*
 * Divides the positions at the phonemes' central states and takes one decision for the states
 * between two centres: copy the cached PDFs or, across a slurred boundary, write one smoothed PDF.
 * Read cuts the request down to phonemes with timing, caches it together with the anchors its
 * outer boundaries need, then fills the output position by position. RangeOf finds the range and
 * ComputeSmoothed the shared values; both results stay in members, so later positions and later
 * reads inside the range reuse them. They depend on the label and the cached frames, so opening,
 * closing and releasing the cache clear the range.
 */
#include "engine/parameters/dw_slur_smoother_for_not_msd_stream.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t POOL_BLOCK_FRAMES = 128;

// The anchors of a phoneme that starts at `start` and is `length` positions long: the central
// state, or for an even length the later (early anchor) and the earlier (late anchor) of the two.
long EarlyAnchor(std::size_t start, std::size_t length) { return static_cast<long>(start + length / 2); }
// Start 10 and length 5 give 12 from both functions; length 4 gives 12 early and 11 late. The
// length must be at least 1, since length - 1 is unsigned.
long LateAnchor(std::size_t start, std::size_t length) { return static_cast<long>(start + (length - 1) / 2); }

}  // namespace

SlurSmootherForNotMsdStream::SlurSmootherForNotMsdStream(IRandomAccessParameter<double>& upstream,
                                                         ITimingInfoGetter& timing, const LabelPatternList& patterns,
                                                         std::size_t vector_length, std::size_t windows,
                                                         std::size_t mean_offset, std::size_t variance_offset)
    : upstream_(upstream),
      timing_(timing),
      patterns_(patterns),
      cache_(&upstream, 2 * vector_length * windows, POOL_BLOCK_FRAMES),
      mean_offset_(mean_offset),
      variance_offset_(variance_offset),
      dimensions_(vector_length * windows),
      smoothed_means_(dimensions_, 0.0),
      smoothed_variances_(dimensions_, 0.0) {
  // Vectors hold 2D values, so an offset of at most D keeps a whole block of D inside them.
  if (mean_offset_ > dimensions_ || variance_offset_ > dimensions_)
    throw std::invalid_argument("SlurSmootherForNotMsdStream() Offsets leave the PDF vector.");
}

void SlurSmootherForNotMsdStream::Reset() {
  cache_.ReleaseCache();
  label_ = nullptr;
  position_ = 0;
  range_ = Range{};
}

bool SlurSmootherForNotMsdStream::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  position_ = 0;
  range_ = Range{};
  // Position 0 is not strictly inside this range, so Read still looks it up; the seed serves the
  // positions between 0 and the first centre.
  if (label.GetNumPhonemes() > 0 && HasPhonemeAt(0))
    range_ = Range{0, LateAnchor(0, timing_.GetTimingInfo(0).phoneme_frames), false};
  return true;
}

void SlurSmootherForNotMsdStream::Close() {
  upstream_.Close();
  Reset();
}

void SlurSmootherForNotMsdStream::CloseMyself() { Reset(); }

void SlurSmootherForNotMsdStream::ReleaseCache() {
  cache_.ReleaseCache();
  range_ = Range{};
}

std::size_t SlurSmootherForNotMsdStream::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForNotMsd::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t SlurSmootherForNotMsdStream::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForNotMsdStream::GetPosition() Not opened.");
  return position_;
}

bool SlurSmootherForNotMsdStream::HasPhonemeAt(std::size_t start) {
  const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(start);
  // A record from the middle of a phoneme is refused, so callers can count its phoneme_frames from
  // start.
  return record.IsValid() && record.frame_in_phoneme == 0 && record.phoneme < label_->GetNumPhonemes();
}

SlurSmootherForNotMsdStream::Range SlurSmootherForNotMsdStream::RangeOf(std::size_t i, std::size_t read_end) {
  const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(i);
  if (!record.IsValid() || record.frame_in_phoneme >= record.phoneme_frames ||
      record.phoneme >= label_->GetNumPhonemes())
    return Range{};
  const std::size_t n = record.phoneme_frames;
  const std::size_t offset = record.frame_in_phoneme;
  const std::size_t start = i - offset;
  const std::size_t phoneme = record.phoneme;

  // For n = 5, offsets 3 and 4 come here, 2 is central, and 0 and 1 fall through to the end. For n
  // = 4, only 3 comes here, 1 and 2 are central, and 0 falls through.
  if (offset > n / 2) {  // between this phoneme's centre and the next one's
    const long first = EarlyAnchor(start, n);
    if (phoneme + 1 == label_->GetNumPhonemes()) return Range{first, static_cast<long>(read_end) - 1, false};
    if (!HasPhonemeAt(start + n)) return Range{first, static_cast<long>(start + n), false};
    const long last = LateAnchor(start + n, timing_.GetTimingInfo(start + n).phoneme_frames);
    return Range{first, last, patterns_.Match(label_->GetContext(phoneme + 1))};
  }
  // The empty range makes Read copy this state and look up the next position afresh.
  if (offset >= (n - 1) / 2) return Range{};  // a central state

  // Between the previous phoneme's centre and this one's.
  const long last = LateAnchor(start, n);
  if (phoneme == 0 || start == 0) return Range{0, last, false};
  const ITimingInfoGetter::TimingInfo& previous = timing_.GetTimingInfo(start - 1);
  if (!previous.IsValid() || previous.frame_in_phoneme >= previous.phoneme_frames)
    return Range{static_cast<long>(start) - 1, last, false};
  // Both sides of a boundary must yield the same range. With phonemes at 10 and 15, five positions
  // each, position 13 gives anchors 12 and 17 above; position 15 finds the earlier start as 15 - 1
  // - 4 = 10, hence 12 and 17 again.
  const long first = EarlyAnchor(start - 1 - previous.frame_in_phoneme, previous.phoneme_frames);
  return Range{first, last, patterns_.Match(label_->GetContext(phoneme))};
}

// Works value by value: means 2.0 and 4.0 give 3.0, variance entries 0.1 and 0.3 give 0.3. Both
// anchors must already be cached, which Read arranges before its loop.
void SlurSmootherForNotMsdStream::ComputeSmoothed(const Range& range) {
  const double* first = cache_.GetCachedParameterVector(static_cast<std::size_t>(range.first));
  const double* last = cache_.GetCachedParameterVector(static_cast<std::size_t>(range.last));
  if (first == nullptr || last == nullptr)
    throw std::logic_error("SlurSmootherForNotMsdStream::Read() Anchors of a slurred boundary are not cached.");
  for (std::size_t e = 0; e < dimensions_; ++e) {
    smoothed_means_[e] = (first[mean_offset_ + e] + last[mean_offset_ + e]) * 0.5;
    smoothed_variances_[e] = std::max(first[variance_offset_ + e], last[variance_offset_ + e]);
  }
}

std::size_t SlurSmootherForNotMsdStream::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("SlurSmootherForNotMsd::Read() Not opened.");
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() < std::max(mean_offset_, variance_offset_) + dimensions_)
    throw SynthesizerException("SlurSmootherForNotMsd::Read() Dimension of parameters is wrong.");
  const std::size_t p = position_;
  const ITimingInfoGetter::TimingInfo& at_p = timing_.GetTimingInfo(p);
  if (!at_p.IsValid() || at_p.phoneme >= label_->GetNumPhonemes()) return 0;

  // End the read before the first phoneme without a timing record.
  for (std::size_t next = p - at_p.frame_in_phoneme + at_p.phoneme_frames; next < p + count;
       next += timing_.GetTimingInfo(next).phoneme_frames) {
    if (!HasPhonemeAt(next)) {
      // With p = 13 in a phoneme covering 10 to 14, next is 15; if no phoneme is found there,
      // count drops to 2.
      count = next - p;
      break;
    }
  }

  // Only the read's first and last positions can belong to boundaries whose anchors lie outside it.
  const std::size_t end = p + count;
  long first = static_cast<long>(p);
  long last = static_cast<long>(end) - 1;
  for (const Range& range : {RangeOf(p, end), RangeOf(end - 1, end)}) {
    // An unsmoothed range needs no anchors and may carry limits of -1, so it must not stretch the
    // span.
    if (!range.smoothed) continue;
    first = std::min(first, range.first);
    last = std::max(last, range.last);
  }
  // Reading positions 14 and 15 of a smoothed range with anchors 12 and 17 caches 12 to 17, so
  // needed is 6. A shorter supply refuses the whole read and leaves position_ where it was.
  const std::size_t needed = static_cast<std::size_t>(last - first + 1);
  if (cache_.Cache(static_cast<std::size_t>(first), needed) < needed) return 0;

  for (std::size_t i = p; i < end; ++i) {
    const long at = static_cast<long>(i);
    // Both limits are excluded, so the central states at the anchors keep their own PDF.
    if (!(range_.first < at && at < range_.last)) {
      range_ = RangeOf(i, end);
      if (range_.smoothed) ComputeSmoothed(range_);
    }
    double* vector = out.FrameParameterVector(i - p);
    if (range_.smoothed) {
      std::copy(smoothed_means_.begin(), smoothed_means_.end(), vector + mean_offset_);
      std::copy(smoothed_variances_.begin(), smoothed_variances_.end(), vector + variance_offset_);
    } else {
      const double* cached = cache_.GetCachedParameterVector(i);
      std::copy(cached + mean_offset_, cached + mean_offset_ + dimensions_, vector + mean_offset_);
      std::copy(cached + variance_offset_, cached + variance_offset_ + dimensions_, vector + variance_offset_);
    }
  }
  position_ = end;
  return count;
}

}  // namespace dwsinger2
