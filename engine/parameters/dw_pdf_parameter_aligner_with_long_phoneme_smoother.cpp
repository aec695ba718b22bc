/*
 * Turns one vector per state into one vector per frame and rounds off the jumps between long
 * states. Read is the driver: it walks the timing state by state, has LoadPhoneme fetch all
 * vectors of a phoneme into phoneme_buffer_, lets CopyPhonemeParameters write the plain steps, and
 * then has SmoothParameters overwrite parts of them with ramps. The position counts frames while
 * the upstream is addressed by state. Only CopyPhonemeParameters advances the position during a
 * read, so the order load, copy, smooth matters for each phoneme.
 */
#include "engine/parameters/dw_pdf_parameter_aligner_with_long_phoneme_smoother.h"

#include <algorithm>

#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_pdf_parameter_aligner.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

using TimingInfo = ITimingInfoGetter::TimingInfo;

// patterns_ is constructed from pool_, so pool_ must stay declared before it in the class; members
// are initialised in declaration order, whatever the order written here.
PdfParameterAlignerWithLongPhonemeSmoother::PdfParameterAlignerWithLongPhonemeSmoother(
    IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, std::size_t states,
    const LabelAnalyzer& analyzer, const SmoothingInfo& info)
    : upstream_(upstream), timing_(timing), states_(states), pool_(analyzer), patterns_(pool_), info_(info) {}

// The label is kept by pointer and must outlive the open state. The position is not set here:
// CloseMyself leaves it at 0, and a refusal by the upstream leaves this object closed.
bool PdfParameterAlignerWithLongPhonemeSmoother::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  return true;
}

void PdfParameterAlignerWithLongPhonemeSmoother::Close() {
  upstream_.Close();
  CloseMyself();
}

void PdfParameterAlignerWithLongPhonemeSmoother::CloseMyself() {
  label_ = nullptr;
  position_ = 0;
}

// Leaves the upstream as it is; only Close passes the closing on.
void PdfParameterAlignerWithLongPhonemeSmoother::Clear() {
  CloseMyself();
  min_long_state_frames = DEFAULT_MIN_LONG_STATE_FRAMES;
  threshold_ = DEFAULT_VUV_THRESHOLD;
  // The list was built on the pool, so it is emptied first.
  patterns_.Clear();
  pool_.Clear();
  slope_.clear();
}

bool PdfParameterAlignerWithLongPhonemeSmoother::SetPatternsForNotMsdStream(const std::string& patterns) {
  // The old list goes before the first piece is looked at, so a false return does not bring it
  // back.
  patterns_.Clear();
  const StringTokenizer tokenizer(patterns, ",", true);
  for (std::string piece : tokenizer.GetTokens()) {
    CutBlanks(piece);
    if (piece.empty()) continue;
    if (!patterns_.AddPattern(piece)) return false;
  }
  return true;
}

std::size_t PdfParameterAlignerWithLongPhonemeSmoother::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr)
    throw SynthesizerException("Failed to read. PDF Parameter aligner with long phoneme smoother is not opened.");
  if (frames == 0) return 0;
  const std::size_t p = position_;
  const std::size_t E = p + frames;
  const TimingInfo first = timing_.GetTimingInfo(p);
  // A position past the timing reads nothing and leaves the position unchanged.
  if (!first.IsValid()) return 0;
  phoneme_buffer_.Resize(states_, out.GetParameterVectorLength());

  const bool msd = info_.msd_weight_index >= 0;
  bool has_phoneme = false;
  std::size_t phoneme = 0;
  bool has_anchor = false;
  std::size_t anchor = 0;
  std::size_t shorts = 0;
  bool match = true;
  // Starts at the phoneme's first frame even when p lies inside it, because the anchor of a ramp
  // that crosses p may lie before p.
  for (std::size_t d = p - first.frame_in_phoneme;;) {
    const TimingInfo record = timing_.GetTimingInfo(d);
    if (!record.IsValid()) break;
    // Behind the read, the rest of the phoneme still decides the ramp from an anchor inside the read;
    // without it a read ending before the next long state would keep steps that a longer read smooths.
    if (d >= E && (!has_anchor || anchor >= E || record.phoneme != phoneme)) break;
    if (!has_phoneme || record.phoneme != phoneme) {
      has_phoneme = true;
      phoneme = record.phoneme;
      // The buffer holds a single phoneme, so loading the next one overwrites the vectors an
      // anchor refers to. The anchor is therefore dropped below, and no ramp crosses a phoneme
      // border.
      LoadPhoneme(phoneme);
      // The steps must be written before any ramp: a ramp changes only the chosen elements and
      // starts from the copied anchor frame.
      CopyPhonemeParameters(p, frames, phoneme_buffer_, out);
      has_anchor = false;
      shorts = 0;
      match = msd || patterns_.Match(label_->GetContext(phoneme));
    }
    // The comparison is strict: a weight equal to the threshold stays out, and so does NaN.
    const bool takes_part =
        match && (!msd || threshold_ < phoneme_buffer_.FrameParameterVector(record.state)[info_.msd_weight_index]);
    if (!takes_part || shorts > 2) {
      // A voiceless or unmatched state, or a third short state in a row, ends the run.
      has_anchor = false;
      shorts = 0;
    } else if (record.state_frames < min_long_state_frames) {
      // Short states ahead of the first long one are not counted, since there is no ramp yet that
      // they could interrupt.
      if (has_anchor) ++shorts;
    } else {
      // The centre, rounded half up: floor(d + frames / 2 + 0.5).
      const std::size_t centre = d + (record.state_frames + 1) / 2;
      // With states of 24, 5, 6 and 30 frames from frame 0, the first centre is 12 and the last is
      // 35 + 15 = 50, so one ramp spans 38 frames across both short states. This centre then
      // serves as the anchor of the next ramp.
      if (has_anchor) SmoothParameters(p, frames, anchor, centre, phoneme_buffer_, out);
      has_anchor = true;
      anchor = centre;
      shorts = 0;
    }
    d += record.state_frames;
  }
  // Less than the request when the timing ends inside it.
  return position_ - p;
}

// The upstream has one position per state: with 5 states, phoneme 3 occupies positions 15 to 19.
// Seeking here makes Read independent of where the upstream was left.
void PdfParameterAlignerWithLongPhonemeSmoother::LoadPhoneme(std::size_t phoneme) {
  SeekToFrame(upstream_, phoneme * states_,
              "PdfParameterAlgnerWithLongPhonemeSmoother::Read() Failed to seek upper layer.");
  if (upstream_.Read(states_, phoneme_buffer_) < states_)
    throw SynthesizerException("PdfParameterAlgnerWithLongPhonemeSmoother::Read() Failed to read fro upper layer.");
}

void PdfParameterAlignerWithLongPhonemeSmoother::CopyParameters(const double* vector, std::size_t from, std::size_t to,
                                                                IParameters<double>& frames) {
  const std::size_t length = frames.GetParameterVectorLength();
  for (std::size_t i = from; i < to; ++i) std::copy(vector, vector + length, frames.FrameParameterVector(i));
}

void PdfParameterAlignerWithLongPhonemeSmoother::CopyPhonemeParameters(std::size_t start, std::size_t count,
                                                                       IParameters<double>& phoneme_buffer,
                                                                       IParameters<double>& frames) {
  const std::size_t E = start + count;
  const TimingInfo first = timing_.GetTimingInfo(position_);
  // Begins at the position, not at start: in a read over several phonemes the earlier calls have
  // already filled the frames before it.
  std::size_t f = position_;
  while (f < E) {
    const TimingInfo record = timing_.GetTimingInfo(f);
    if (!record.IsValid() || record.phoneme != first.phoneme) break;
    // The end of the state or of the read, whichever comes first. At frame 23, 3 frames into a
    // state of 10, the state began at 20 and ends before 30.
    const std::size_t to = std::min<std::size_t>(E, f - record.frame_in_state + record.state_frames);
    CopyParameters(phoneme_buffer.FrameParameterVector(record.state), f - start, to - start, frames);
    f = to;
  }
  position_ = f;
}

void PdfParameterAlignerWithLongPhonemeSmoother::SmoothParameters(std::size_t start, std::size_t count,
                                                                  std::size_t anchor, std::size_t centre,
                                                                  IParameters<double>& phoneme_buffer,
                                                                  IParameters<double>& frames) {
  const std::size_t E = start + count;
  const std::size_t length = frames.GetParameterVectorLength();
  const std::size_t b = info_.begin_dimension;
  // Nothing to draw when the ramp lies wholly before or behind the read, has no length, or the
  // smoothed elements start beyond the vector. This also keeps the divisor span above zero and
  // length - b from wrapping.
  if (start >= centre || anchor >= E || anchor >= centre || b >= length) return;
  const std::size_t n = std::min<std::size_t>(info_.dimension_count, length - b);
  const double* from = phoneme_buffer.FrameParameterVector(timing_.GetTimingInfo(anchor).state) + b;
  const double* to = phoneme_buffer.FrameParameterVector(timing_.GetTimingInfo(centre).state) + b;
  const double span = static_cast<double>(centre - anchor);
  slope_.resize(n);
  // Slope per frame: from 1.0 at frame 10 to 3.0 at frame 30 gives 0.1, so frame 20 gets 2.0.
  for (std::size_t k = 0; k < n; ++k) slope_[k] = (to[k] - from[k]) / span;

  std::size_t f = anchor;
  // The anchor frame is not in the output, so the first frame of the read is computed directly
  // from the anchor's vector. In the example above, a read from frame 15 starts with 1.0 + 0.1 * 5
  // = 1.5.
  if (anchor < start) {
    double* frame = frames.FrameParameterVector(0) + b;
    const double steps = static_cast<double>(start - anchor);
    for (std::size_t k = 0; k < n; ++k) frame[k] = from[k] + slope_[k] * steps;
    f = start;
  }
  // Each frame builds on the one before it. The anchor frame already holds its state's vector, and
  // the centre frame is left out because it holds the target vector from the copy.
  for (++f; f < std::min(E, centre); ++f) {
    const double* previous = frames.FrameParameterVector(f - start - 1) + b;
    double* frame = frames.FrameParameterVector(f - start) + b;
    for (std::size_t k = 0; k < n; ++k) frame[k] = previous[k] + slope_[k];
  }
}

std::size_t PdfParameterAlignerWithLongPhonemeSmoother::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr)
    throw SynthesizerException("Failed to seek. PDF Parameter aligner with long phoneme smoother is not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  // Converts the frame position into the upstream's state position by way of the timing.
  SeekToStatePdf(upstream_, timing_, position_, states_);
  return position_;
}

std::size_t PdfParameterAlignerWithLongPhonemeSmoother::GetPosition() {
  if (label_ == nullptr)
    throw SynthesizerException(
        "Failed to get position. PDF Parameter aligner with long phoneme smoother is not opened.");
  return position_;
}

}  // namespace dwsinger2
