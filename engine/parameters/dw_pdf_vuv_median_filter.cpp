/*
 * Repairs the voicing weight of isolated short states as vectors pass through. Seek only records a
 * position; Read widens the requested range by the neighbours it needs, moves the upstream there,
 * and runs ApplyFilter over the result. Positions count states: pdf_timing_ tells which phoneme
 * and state a position is, and frame_timing_ tells how many frames that state lasts.
 */
#include "engine/parameters/dw_pdf_vuv_median_filter.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

PdfVuvMedianFilter::PdfVuvMedianFilter(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& frame_timing,
                                       ITimingInfoGetter& pdf_timing, std::size_t vector_length,
                                       std::size_t weight_index)
    : upstream_(upstream),
      frame_timing_(frame_timing),
      pdf_timing_(pdf_timing),
      vector_length_(vector_length),
      weight_index_(weight_index),
      side_buffer_(vector_length) {}

bool PdfVuvMedianFilter::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  position_ = 0;
  return true;
}

// The position survives closing; Open sets it back to 0.
void PdfVuvMedianFilter::Close() {
  upstream_.Close();
  label_ = nullptr;
}

void PdfVuvMedianFilter::Clear() {
  label_ = nullptr;
  position_ = 0;
  threshold_ = DEFAULT_VUV_THRESHOLD;
}

std::size_t PdfVuvMedianFilter::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("ParameterSmoother::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

std::size_t PdfVuvMedianFilter::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("PdfVuvMedianFilter::GetPosition() Not opened.");
  return position_;
}

bool PdfVuvMedianFilter::IsShortState(std::size_t position) {
  const ITimingInfoGetter::TimingInfo& record = pdf_timing_.GetTimingInfo(position);
  if (!record.IsValid()) return false;
  return frame_timing_.GetPdfDuration(record.phoneme, record.state) < SHORT_STATE_FRAMES;
}

void PdfVuvMedianFilter::ApplyFilter(std::size_t first, std::size_t end, IParameters<double>& buffer) {
  const auto weight = [&](std::size_t position) -> double& {
    return buffer.FrameParameterVector(position - first)[weight_index_];
  };
  // The first and last positions serve only as neighbours, so fewer than three states change
  // nothing. Writing i + 1 < end avoids an unsigned wrap when the range is empty.
  for (std::size_t i = first + 1; i + 1 < end;) {
    if (!IsShortState(i)) {
      // Skip the rest of the state; a position without a record moves on by one.
      const ITimingInfoGetter::TimingInfo& record = pdf_timing_.GetTimingInfo(i);
      i += record.IsValid() ? std::max<std::size_t>(1, record.state_frames - record.frame_in_state) : 1;
      continue;
    }
    // With threshold 0.5, weights 0.9, 0.2, 0.7 become 0.9, 0.8, 0.7. Two unvoiced states in a row
    // both stay, as each lacks a voiced neighbour on one side.
    if (!IsVoiced(weight(i)) && IsVoiced(weight(i - 1)) && IsVoiced(weight(i + 1)))
      weight(i) = (weight(i - 1) + weight(i + 1)) * 0.5;
    ++i;
  }
}

std::size_t PdfVuvMedianFilter::Read(std::size_t count, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. Median filter is not opened.");
  if (count == 0) return 0;
  if (out.GetParameterVectorLength() != vector_length_)
    throw SynthesizerException("PdfVuvMedianFilter::Read() Dimension of parameter is wrong.");

  const std::size_t p = position_;
  // The unfiltered left neighbour is enough: it could only have been filled if state p were
  // voiced, and then p needs no filling.
  const std::size_t first = p > 0 && IsShortState(p) ? p - 1 : p;
  // The read's last state needs the state after it as its right neighbour when it is short.
  const bool next_exists = pdf_timing_.GetTimingInfo(p + count).IsValid();
  const std::size_t end = p + count + (next_exists && IsShortState(p + count - 1) ? 1 : 0);
  // For p = 5 and count = 3 with states 5 and 7 short, states 4 to 8 are read.
  SeekToFrame(upstream_, first, "PdfVuvMedianFilter::Read() Failed to seek.");
  const std::size_t before = p - first;
  // The right side gets one or two places, enough for the single extra state behind the read.
  side_buffer_.SetSideBlockSizes(before, 2 - before);
  side_buffer_.SetCenter(&out, count);
  const std::size_t got = upstream_.Read(end - first, side_buffer_);
  if (got == 0) return 0;
  ApplyFilter(first, first + got, side_buffer_);
  // Neighbours are not counted. Since got is at least 1 and first at most one below p, the
  // subtraction cannot wrap; if only the left neighbour arrived, the result is 0.
  const std::size_t n = std::min(first + got - p, count);
  position_ += n;
  return n;
}

}  // namespace dwsinger2
