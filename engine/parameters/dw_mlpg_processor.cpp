/*
 * Turns frame-level PDFs into static trajectories by reading the requested frames plus context,
 * dropping the dynamic terms that would couple unrelated frames, and passing the rest to the
 * window's solver. Read starts from this object's own position, not the upstream's, which has run
 * on into the right context after the previous read. Open must succeed before Read, Seek or
 * GetPosition, while Mlpg works on any block handed to it.
 */
#include "engine/parameters/dw_mlpg_processor.h"

#include <algorithm>
#include <stdexcept>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

MlpgProcessor::MlpgProcessor(IRandomAccessParameter<double>& upstream, const IMlpgWindow& window, std::size_t D,
                             std::size_t W, bool msd, std::size_t side_frames)
    : upstream_(upstream), window_(window), D_(D), W_(W), msd_(msd), side_frames_(side_frames), output_buffer_(D) {
  if (W == 0) throw std::invalid_argument("MlpgProcessor::MlpgProcessor() The number of windows is 0.");
}

bool MlpgProcessor::Open(const ILabelWithTime& label) {
  // Resetting first means that a refused Open leaves the processor closed at frame 0.
  CloseMyself();
  if (!upstream_.Open(label)) return false;
  label_ = &label;
  return true;
}

void MlpgProcessor::Close() {
  upstream_.Close();
  CloseMyself();
}

void MlpgProcessor::CloseMyself() {
  label_ = nullptr;
  position_ = 0;
}

void MlpgProcessor::Clear() {
  CloseMyself();
  threshold_ = DEFAULT_VUV_THRESHOLD;
  pdf_buffer_.clear();
  pdf_buffer_.shrink_to_fit();
}

std::size_t MlpgProcessor::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("MlpgProcessor::Read() Not opened.");
  if (frames == 0) return 0;
  if (out.GetParameterVectorLength() != D_) throw SynthesizerException("MlpgProcessor::Read() Dimension of parameter is wrong.");

  const std::size_t p = position_;
  const std::size_t left = std::min(p, side_frames_);
  const std::size_t total = left + frames + side_frames_;
  const std::size_t length = PdfLength();
  pdf_buffer_.resize(total * length);

  SeekToFrame(upstream_, p - left, "MlpgProcessor::Read() Failed to seek upper layer.");
  VectorParameterWrapper<double> pdfs(pdf_buffer_.data(), length);
  const std::size_t got = upstream_.Read(total, pdfs);
  // Nothing came beyond the left context, so the position is at the end of the stream and stays
  // there.
  if (got <= left) return 0;
  // A short upstream shrinks the right margin first, then the frames delivered.
  const std::size_t right = got <= left + frames ? 0 : got < total ? got - left - frames : side_frames_;
  // With p = 3, S = 10 and 20 frames wanted, left is 3 and total 33. Getting 33 gives right = 10
  // and 20 produced; getting 27 gives right = 4 and still 20; getting 18 gives right = 0 and 15
  // produced.
  const std::size_t produced = got - left - right;

  output_buffer_.SetSideBlockSizes(left, right);
  output_buffer_.SetCenter(&out, produced);
  if (!Mlpg(got, pdfs, output_buffer_)) throw SynthesizerException("MlpgProcessor::Read() MLPG failed.");
  position_ += produced;
  return produced;
}

std::size_t MlpgProcessor::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("MlpgProcessor::Seek() Not opened.");
  position_ = CalculateNewPosition(position_, offset, direction);
  SeekToFrame(upstream_, position_, "MlpgProcessor::Seek() Failed to seek.");
  return position_;
}

std::size_t MlpgProcessor::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("MlpgProcessor::GetPosition() Not opened.");
  return position_;
}

bool MlpgProcessor::Mlpg(std::size_t T, IParameters<double>& pdfs, IParameters<double>& outputs) {
  if (T == 0) return true;
  if (pdfs.GetParameterVectorLength() != PdfLength()) return false;
  // A frame holds W·D means, then W·D precisions, then the voicing weight on a multi-space stream.
  // For D = 2 and W = 3 these are at 0–5, 6–11 and 12.
  const std::size_t weight = 2 * D_ * W_;
  const auto voiced = [&](std::size_t t) { return !msd_ || pdfs.FrameParameterVector(t)[weight] > threshold_; };

  means_.clear();
  precisions_.clear();
  outputs_.clear();
  // unvoiced_before_[t]: unvoiced frames among 0 .. t - 1.
  unvoiced_before_.assign(T + 1, 0);
  for (std::size_t t = 0; t < T; ++t) {
    double* pdf = pdfs.FrameParameterVector(t);
    double* output = outputs.FrameParameterVector(t);
    const bool is_voiced = voiced(t);
    unvoiced_before_[t + 1] = unvoiced_before_[t] + (is_voiced ? 0 : 1);
    if (!is_voiced) {
      std::fill(output, output + D_, SYNTHESIZER_NO_DATA);
      continue;
    }
    if (W_ == 1) {
      std::copy(pdf, pdf + D_, output);
      continue;
    }
    // Only voiced frames enter the lists, so the solver sees frames on both sides of an unvoiced
    // gap as neighbours. The zeroed precisions below are what keeps them apart.
    means_.push_back(pdf);
    precisions_.push_back(pdf + W_ * D_);
    outputs_.push_back(output);
  }
  if (W_ == 1) return true;

  // Starts at 1 so that the static window keeps its precision and still ties each frame to its
  // mean.
  for (std::size_t j = 1; j < W_; ++j) {
    const long long L = window_.GetLeftWindowLength(j);
    const long long R = window_.GetRightWindowLength(j);
    if (msd_ && L > R) continue;
    for (std::size_t t = 0; t < T; ++t) {
      if (!voiced(t)) continue;
      const long long first = static_cast<long long>(t) + L;
      const long long last = static_cast<long long>(t) + R;
      bool cut = first < 0 || last >= static_cast<long long>(T);
      // The counts differ exactly when an unvoiced frame lies in first..last. For voiced, voiced,
      // unvoiced, voiced the counts are 0 0 0 1 1; a window from 0 to 2 compares 1 with 0 and is
      // cut. The bounds test must come first, as it keeps both indices inside the array.
      if (!cut && msd_) cut = unvoiced_before_[last + 1] != unvoiced_before_[first];
      if (cut) {
        double* precision = pdfs.FrameParameterVector(t) + (W_ + j) * D_;
        std::fill(precision, precision + D_, 0.0);
      }
    }
  }
  window_.Mlpg(means_, precisions_, D_, outputs_);
  return true;
}

}  // namespace dwsinger2
