#include "engine/synthesis/vocoder/dw_vocoder.h"

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

Vocoder::Vocoder(IVocoderFilter& filter, IRandomAccessParameter<double>& excitation,
                 IRandomAccessParameter<double>& coefficients, IRandomAccessParameter<double>& alpha,
                 std::size_t coefficient_count)
    : filter_(filter), excitation_(excitation), coefficients_(coefficients), alpha_(alpha), count_(coefficient_count) {
  // A part of a frame reads one frame of each: a real-time caller allocates nothing for it.
  coefficient_buffer_.reserve(count_);
  alpha_buffer_.reserve(1);
  cached_coefficients_.reserve(count_);
  cached_alpha_.reserve(1);
}

bool Vocoder::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  label_ = &label;
  if (excitation_.Open(label) && coefficients_.Open(label) && alpha_.Open(label)) return true;
  // Nothing stays half open, and the vocoder does not count as open.
  Close();
  return false;
}

void Vocoder::Close() {
  alpha_.Close();
  coefficients_.Close();
  excitation_.Close();
  label_ = nullptr;
  position_ = 0;
  filter_.Reset();
  ForgetCachedFrame();
}

void Vocoder::ForgetCachedFrame() {
  cached_frame_ = -1;
  cached_coefficients_.clear();
  cached_alpha_.clear();
}

std::size_t Vocoder::ReadParameters(std::size_t frames, IParameters<double>* out) {
  coefficient_buffer_.resize(frames * count_);
  VectorParameterWrapper<double> coefficient_block(coefficient_buffer_.data(), count_);
  const std::size_t coefficient_frames = coefficients_.Read(frames, coefficient_block);
  if (coefficient_frames == 0) return 0;

  alpha_buffer_.resize(coefficient_frames);
  VectorParameterWrapper<double> alpha_block(alpha_buffer_.data(), 1);
  const std::size_t alpha_frames = alpha_.Read(coefficient_frames, alpha_block);
  if (alpha_frames != coefficient_frames)
    coefficients_.Seek(static_cast<int>(position_ + alpha_frames), std::ios_base::beg);
  if (alpha_frames == 0) return 0;

  std::size_t kept = alpha_frames;
  if (out != nullptr) {
    kept = excitation_.Read(alpha_frames, *out);
    if (kept != alpha_frames) {
      alpha_.Seek(static_cast<int>(position_ + kept), std::ios_base::beg);
      coefficients_.Seek(static_cast<int>(position_ + kept), std::ios_base::beg);
    }
    if (kept == 0) return 0;
  } else if (excitation_.Seek(static_cast<int>(position_ + kept), std::ios_base::beg) != position_ + kept) {
    throw SynthesizerException("Vocoder::ReadParameters() Failed to seek excitation.");
  }
  position_ += kept;
  return kept;
}

std::size_t Vocoder::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("Vocoder::Read() Not opened.");
  if (frames == 0) return 0;
  const std::size_t frame_length = out.GetParameterVectorLength();
  if (frame_length == 0) throw SynthesizerException("Vocoder::Read() Dimension of parameters is wrong.");
  const std::size_t read = ReadParameters(frames, &out);
  for (std::size_t i = 0; i < read; ++i) {
    filter_.SetAlpha(alpha_buffer_[i]);
    filter_.StartOfFrame(coefficient_buffer_.data() + i * count_, frame_length, 0);
    filter_.Apply(frame_length, out.FrameParameterVector(i));
    filter_.EndOfFrame();
  }
  return read;
}

std::size_t Vocoder::ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset, std::size_t count,
                                                        std::size_t frame_length, double* samples) {
  if (label_ == nullptr) throw SynthesizerException("Vocoder::ReadPartOfFrame() Not opened.");
  // A frame length of 0 would make the filter's glide divide by it.
  if (count == 0 || frame_length == 0) return 0;
  if (static_cast<std::int64_t>(frame) != cached_frame_) {
    if (Seek(static_cast<int>(frame), std::ios_base::beg) != frame || ReadParameters(1, nullptr) != 1) return 0;
    cached_coefficients_.assign(coefficient_buffer_.begin(), coefficient_buffer_.begin() + count_);
    cached_alpha_.assign(1, alpha_buffer_[0]);
    cached_frame_ = static_cast<std::int64_t>(frame);
    filter_.EndOfFrame();
    filter_.SetAlpha(cached_alpha_[0]);
    filter_.StartOfFrame(cached_coefficients_.data(), frame_length, offset);
  }
  filter_.Apply(count, samples);
  return count;
}

std::size_t Vocoder::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("Vocoder::Seek() Not opened.");
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  if (position != position_) {
    if (coefficients_.Seek(offset, direction) != position)
      throw SynthesizerException("Vocoder::Seek() Failed to seek filter parameter generator.");
    if (excitation_.Seek(offset, direction) != position)
      throw SynthesizerException("Vocoder::Seek() Failed to seek excitation generator.");
    if (alpha_.Seek(offset, direction) != position)
      throw SynthesizerException("Vocoder::Seek() Failed to seek alpha generator.");
    filter_.Reset();
    ForgetCachedFrame();
  }
  position_ = position;
  return position_;
}

std::size_t Vocoder::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("Vocoder::GetPosition() Not opened.");
  return position_;
}

}  // namespace dwsinger2
