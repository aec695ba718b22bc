/*
 * Repeats per-state vectors over the frames of their states, guided by the timing records. Read
 * counts the state vectors its frames span, fetches them as one block and then copies one to each
 * frame. position_ counts frames, whereas the upstream is positioned by state, so every fetch
 * converts between the two. Open has to succeed before Read, Seek or GetPosition, which throw
 * while label_ is null.
 */
#include "engine/parameters/dw_pdf_parameter_aligner.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

void SeekToStatePdf(IInputStreamRandomAccessor& pdfs, ITimingInfoGetter& timing, std::size_t frame, std::size_t states) {
  const ITimingInfoGetter::TimingInfo& record = timing.GetTimingInfo(frame);
  pdfs.Seek(static_cast<int>(record.phoneme * states + record.state), std::ios_base::beg);
}

template <typename T>
bool PdfParameterAligner<T>::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  // Set only once the upstream has opened, so a failed Open leaves the aligner closed.
  label_ = &label;
  return true;
}

template <typename T>
void PdfParameterAligner<T>::Close() {
  upstream_.Close();
  label_ = nullptr;
  position_ = 0;
}

template <typename T>
std::size_t PdfParameterAligner<T>::Read(std::size_t frames, IParameters<T>& out) {
  if (label_ == nullptr) throw SynthesizerException("Failed to read. PDF Parameter aligner is not opened.");
  if (frames == 0) return 0;
  const std::size_t length = out.GetParameterVectorLength();
  const std::size_t p = position_;
  const std::size_t E = p + frames;
  const ITimingInfoGetter::TimingInfo first = timing_.GetTimingInfo(p);
  if (!first.IsValid()) return 0;

  // The PDFs from the state at p to the end of each phoneme touched, then those of the last phoneme
  // that lie behind the state holding frame E - 1.
  std::size_t needed = 0;
  std::size_t f = p;
  bool first_phoneme = true;
  do {
    const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(f);
    // A frame at or beyond its phoneme's length would not move f forward, so the count stops there
    // as it does at an invalid record.
    if (!record.IsValid() || record.frame_in_phoneme >= record.phoneme_frames) break;
    // With 5 states, a read that starts in state 2 needs 3 vectors of its first phoneme and 5 of
    // each later one.
    needed += first_phoneme ? record.states - record.state : record.states;
    first_phoneme = false;
    f += record.phoneme_frames - record.frame_in_phoneme;
  } while (f < E);
  if (f == p) return 0;
  if (E < f) {
    const ITimingInfoGetter::TimingInfo end = timing_.GetTimingInfo(E);
    // Takes off the states behind the read's end. With 5 states counted from state 0 and E in
    // state 2, 5 + 2 + 1 - 5 = 3 vectors are needed if E lies inside that state, but only 2 if E
    // is its first frame. Adding before subtracting keeps the unsigned value from wrapping.
    needed = needed + end.state + (end.frame_in_state != 0 ? 1 : 0) - end.states;
  }
  const std::size_t last = std::min(E, f);

  const std::size_t base = first.phoneme * states_ + first.state;
  pdfs_.Resize(needed, length);
  upstream_.Seek(static_cast<int>(base), std::ios_base::beg);
  const std::size_t got = needed == 0 ? 0 : upstream_.Read(needed, pdfs_);

  std::size_t i = 0;
  for (; p + i < last; ++i) {
    const ITimingInfoGetter::TimingInfo record = timing_.GetTimingInfo(p + i);
    // Subtracting base turns a stream position into an index into the fetched block: with 5 states
    // and a start at phoneme 2, state 3, base is 13, and phoneme 3, state 1 (position 16) is index
    // 3.
    const std::size_t k = record.phoneme * states_ + record.state - base;
    if (k >= got) break;
    const T* pdf = pdfs_.FrameParameterVector(k);
    std::copy(pdf, pdf + length, out.FrameParameterVector(i));
  }
  position_ += i;
  return i;
}

template <typename T>
std::size_t PdfParameterAligner<T>::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Failed to seek. PDF Parameter aligner is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  // position_ is already updated here, and Read seeks the upstream again for itself, so its result
  // does not depend on where this seek ended.
  SeekToStatePdf(upstream_, timing_, position_, states_);
  return position_;
}

template <typename T>
std::size_t PdfParameterAligner<T>::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("Failed to get position. PDF Parameter aligner is not opened.");
  return position_;
}

template class PdfParameterAligner<double>;

}  // namespace dwsinger2
