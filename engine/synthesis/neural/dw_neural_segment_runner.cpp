#include "engine/synthesis/neural/dw_neural_segment_runner.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

NeuralSegmentRunner::NeuralSegmentRunner(NeuralVocoderModel& model, IRandomAccessParameter<double>& frame_features,
                                         IRandomAccessParameter<double>& sample_features,
                                         IParameterCacheReleaser& sample_cache, Layout layout, Messages messages)
    : model_(model),
      frame_features_(frame_features),
      sample_features_(sample_features),
      sample_cache_(sample_cache),
      layout_(layout),
      messages_(std::move(messages)) {}

bool NeuralSegmentRunner::Fits() const {
  const std::uint64_t s = model_.GetSampleFeatureDimension();
  if (!layout_.any_frame_dimension && model_.GetFrameFeatureDimension() != layout_.frame_dimension) return false;
  if (s != 0 && s != layout_.sample_dimension) return false;
  if (s != 0 && layout_.needs_sampling_frequency && model_.GetSamplingFrequency() == 0) return false;
  // A zero frame period would never advance; margins that fill the segment leave nothing to produce.
  return model_.GetFramePeriod() > 0 &&
         model_.GetLeftMarginLength() + model_.GetRightMarginLength() < model_.GetSegmentLength();
}

void NeuralSegmentRunner::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  // Samples cached before a Close belong to the old utterance.
  ReleaseCache();
}

void NeuralSegmentRunner::Close() {
  label_ = nullptr;
  position_ = 0;
}

std::size_t NeuralSegmentRunner::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException(messages_.read_not_opened);
  if (frames == 0) return 0;
  if (!Fits()) throw SynthesizerException(messages_.misfit);
  if (out.GetParameterVectorLength() != model_.GetFramePeriod()) throw SynthesizerException(messages_.wrong_dimension);

  const std::size_t l = model_.GetSegmentLength();
  const std::size_t p = model_.GetFramePeriod();
  const std::size_t sample_width = model_.GetSampleFeatureDimension() * p;
  frame_buffer_.resize(l * model_.GetFrameFeatureDimension());
  frame_floats_.resize(frame_buffer_.size());
  sample_buffer_.resize(l * sample_width);
  sample_floats_.resize(sample_buffer_.size());
  recurrent_state_.resize(model_.GetRecurrentFeatureDimension(), 0.0f);
  output_.resize((l - model_.GetLeftMarginLength() - model_.GetRightMarginLength()) * p);

  for (std::size_t i = 0; i < frames; ++i) {
    if (!cache_.HasNext() && RunSegment() == 0) return i;
    cache_.ServeNext(out.FrameParameterVector(i));
    ++position_;
  }
  return frames;
}

std::size_t NeuralSegmentRunner::RunSegment() {
  const std::size_t l = model_.GetSegmentLength();
  const std::size_t ml = model_.GetLeftMarginLength();
  const std::size_t mr = model_.GetRightMarginLength();
  const std::size_t p = model_.GetFramePeriod();
  const std::size_t f = model_.GetFrameFeatureDimension();
  const std::size_t sample_width = model_.GetSampleFeatureDimension() * p;
  // m frames of real left context exist; the first d segment frames have none.
  const std::size_t m = std::min(position_, ml);
  const std::size_t d = ml - m;
  const std::size_t wanted = l - d;
  const std::size_t start = position_ - m;

  if (frame_features_.Seek(static_cast<int>(start), std::ios_base::beg) != start)
    throw SynthesizerException(messages_.frame_seek_failed);
  VectorParameterWrapper<double> frame_block(frame_buffer_.data() + d * f, f);
  const std::size_t q = frame_features_.Read(wanted, frame_block);
  if (q <= m) return 0;
  // Missing context repeats the nearest real frame.
  for (std::size_t j = 0; j < d; ++j) std::copy_n(frame_buffer_.begin() + d * f, f, frame_buffer_.begin() + j * f);
  for (std::size_t j = d + q; j < l; ++j)
    std::copy_n(frame_buffer_.begin() + (d + q - 1) * f, f, frame_buffer_.begin() + j * f);
  std::copy(frame_buffer_.begin(), frame_buffer_.end(), frame_floats_.begin());

  std::size_t have = q;
  if (sample_width > 0) {
    if (sample_features_.Seek(static_cast<int>(start), std::ios_base::beg) != start)
      throw SynthesizerException(messages_.sample_seek_failed);
    VectorParameterWrapper<double> sample_block(sample_buffer_.data() + d * sample_width, sample_width);
    const std::size_t q_samples = sample_features_.Read(wanted, sample_block);
    if (q_samples <= m) return 0;
    // Missing context has silent sample features.
    std::fill_n(sample_buffer_.begin(), d * sample_width, 0.0);
    std::fill(sample_buffer_.begin() + (d + q_samples) * sample_width, sample_buffer_.end(), 0.0);
    std::copy(sample_buffer_.begin(), sample_buffer_.end(), sample_floats_.begin());
    have = std::min(q, q_samples);
  }

  const std::size_t produced = std::min(have, wanted - mr) - m;
  const std::size_t next = position_ + produced;
  if (frame_features_.Seek(static_cast<int>(next), std::ios_base::beg) != next)
    throw SynthesizerException(messages_.frame_seek_failed);
  if (sample_features_.Seek(static_cast<int>(next), std::ios_base::beg) != next)
    throw SynthesizerException(messages_.sample_seek_failed);
  double* cached = cache_.Refill(produced, p);
  if (model_.Run(continuation_ ? 1 : 0, frame_floats_, sample_floats_, recurrent_state_, output_) != StatusCode::CODE_SUCCESS) {
    cache_.Clear();
    throw SynthesizerException(messages_.run_failed);
  }
  std::copy_n(output_.begin(), produced * p, cached);
  continuation_ = true;
  return produced;
}

std::size_t NeuralSegmentRunner::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException(messages_.seek_not_opened);
  const std::size_t target = CalculateNewPosition(position_, offset, direction);
  if (target == position_) return target;
  if (!cache_.MoveTo(position_, target)) ReleaseCache();
  position_ = target;
  return position_;
}

std::size_t NeuralSegmentRunner::GetPosition() const {
  if (label_ == nullptr) throw SynthesizerException(messages_.get_position_not_opened);
  return position_;
}

void NeuralSegmentRunner::ReleaseCache() {
  continuation_ = false;
  recurrent_state_.clear();
  cache_.Clear();
  sample_cache_.ReleaseCache();
}

}  // namespace dwsinger2
