/*
 * Feeds a vocoder network from two generators: one joins the acoustic parameter nodes into one
 * vector per frame, the other turns log F0 into a noise, sine and voicing triple per sample.
 * BasicNeuralVocoder gives both to its segment runner and forwards its own reads and seeks there.
 * Both generators hold the same log F0 node, so a read or computation leaves it on the frame after
 * the last one produced. They throw when read, sought or asked for a position before Open() or
 * after Close().
 */
#include "engine/synthesis/neural/dw_basic_neural_vocoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

// ---- FrameFeatureGenerator ----

BasicNeuralVocoder::FrameFeatureGenerator::FrameFeatureGenerator(
    IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& continuous_log_f0,
    IRandomAccessParameter<double>& mgc, IRandomAccessParameter<double>& bap, IRandomAccessParameter<double>& alpha,
    IRandomAccessParameter<double>* latent, unsigned long mgc_dimension, unsigned long bap_dimension,
    unsigned long latent_dimension) {
  // The push order must match StageIndex, because Read() picks the buffers by that index.
  stages_.push_back({&log_f0, 1, "FrameFeatureGenerator::Seek() Failed to seek lf0 generator.",
                     "FrameFeatureGenerator::Seek() Failed to seek lf0 generator.", {}});
  stages_.push_back({&continuous_log_f0, 1, "FrameFeatureGenerator::Seek() Failed to seek continuous lf0 generator.",
                     "FrameFeatureGenerator::Seek() Failed to seek continuous_lf0 generator.", {}});
  stages_.push_back({&mgc, mgc_dimension, "FrameFeatureGenerator::Seek() Failed to seek mgc generator.",
                     "FrameFeatureGenerator::Seek() Failed to seek mgc generator.", {}});
  stages_.push_back({&bap, bap_dimension, "FrameFeatureGenerator::Seek() Failed to seek bap generator.",
                     "FrameFeatureGenerator::Seek() Failed to seek bap generator.", {}});
  stages_.push_back({&alpha, 1, "FrameFeatureGenerator::Seek() Failed to seek alpha generator.",
                     "FrameFeatureGenerator::Seek() Failed to seek alpha generator.", {}});
  // Without latent values there are five stages, so Read() can tell from stages_.size() > LATENT
  // (5) whether they exist.
  if (latent != nullptr)
    stages_.push_back({latent, latent_dimension,
                       "FrameFeatureGenerator::Seek() Failed to seek latent variable generator.",
                       "FrameFeatureGenerator::Seek() Failed to seek latent variable generator.", {}});
}

std::uint64_t BasicNeuralVocoder::FrameFeatureGenerator::GetDimension() const {
  // Log F0 and continuous log F0 share one value; the voicing flag takes the other.
  std::uint64_t dimension = 0;
  // With 50 MGC values, 5 BAP values and no latent stage this gives 1 + 1 + 50 + 5 + 1 = 58, as
  // many as Read() writes per frame.
  for (const Stage& stage : stages_) dimension += stage.dimension;
  return dimension;
}

bool BasicNeuralVocoder::FrameFeatureGenerator::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  for (Stage& stage : stages_)
    if (!stage.node->Open(label)) return false;
  return true;
}

void BasicNeuralVocoder::FrameFeatureGenerator::Close() {
  for (auto stage = stages_.rbegin(); stage != stages_.rend(); ++stage) stage->node->Close();
  label_ = nullptr;
  position_ = 0;
}

std::size_t BasicNeuralVocoder::FrameFeatureGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::Read() Not opened.");
  if (frames == 0) return 0;
  std::size_t read = frames;
  for (Stage& stage : stages_) {
    stage.buffer.resize(frames * stage.dimension);
    VectorParameterWrapper<double> block(stage.buffer.data(), stage.dimension);
    // The shortest node decides: with 10 frames wanted and one node giving 7, only 7 are written
    // and the others' surplus is dropped.
    read = std::min(read, stage.node->Read(frames, block));
  }
  const bool has_latent = stages_.size() > LATENT;
  for (std::size_t j = 0; j < read; ++j) {
    double* frame = out.FrameParameterVector(j);
    const double log_f0 = stages_[LOG_F0].buffer[j];
    // Log F0 alone decides the voicing; where it holds the no-data marker, the continuous curve's
    // value is written instead.
    const bool voiced = log_f0 != SYNTHESIZER_NO_DATA;
    *frame++ = voiced ? 1.0 : 0.0;
    *frame++ = voiced ? log_f0 : stages_[CONTINUOUS_LOG_F0].buffer[j];
    // The output order differs from the stage order: latent values go before alpha, although their
    // stage is stored last.
    for (StageIndex index : {MGC, BAP, LATENT, ALPHA}) {
      if (index == LATENT && !has_latent) continue;
      const Stage& stage = stages_[index];
      frame = std::copy_n(stage.buffer.begin() + j * stage.dimension, stage.dimension, frame);
    }
  }
  // Nodes that read beyond the common count are pulled back here, so that all start the next read
  // on the same frame.
  position_ += read;
  for (Stage& stage : stages_)
    if (stage.node->Seek(static_cast<int>(position_), std::ios_base::beg) != position_)
      throw SynthesizerException(stage.read_seek_failure);
  return read;
}

std::size_t BasicNeuralVocoder::FrameFeatureGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::Seek() Not opened.");
  // The target is worked out before the nodes move, and position_ changes only once each has
  // landed there. Relative offsets are passed on as they are, so the nodes must already stand at
  // position_.
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  for (Stage& stage : stages_)
    if (stage.node->Seek(offset, direction) != position) throw SynthesizerException(stage.seek_failure);
  position_ = position;
  return position_;
}

std::size_t BasicNeuralVocoder::FrameFeatureGenerator::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::GetPosition() Not opened.");
  return position_;
}

// ---- SampleFeatureGenerator ----

BasicNeuralVocoder::SampleFeatureGenerator::SampleFeatureGenerator(IRandomAccessParameter<double>& log_f0,
                                                                   std::uint64_t sampling_frequency,
                                                                   std::uint64_t frame_period)
    : log_f0_(log_f0),
      frame_period_(frame_period),
      phase_step_(2.0 * std::numbers::pi / static_cast<double>(sampling_frequency)) {}

bool BasicNeuralVocoder::SampleFeatureGenerator::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  return log_f0_.Open(label);
}

void BasicNeuralVocoder::SampleFeatureGenerator::Close() {
  log_f0_.Close();
  label_ = nullptr;
  position_ = 0;
}

void BasicNeuralVocoder::SampleFeatureGenerator::ReleaseCache() {
  cache_.Clear();
  phase_ = 0.0;
  noise_.Reset();
}

std::size_t BasicNeuralVocoder::SampleFeatureGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::Read() Not opened.");
  if (frames == 0) return 0;
  // Each output vector holds a whole frame of interleaved triples: a frame period of 100 samples
  // needs 300 values.
  if (out.GetParameterVectorLength() != DIMENSION * frame_period_)
    throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::Read() Dimension of parameters is wrong.");
  for (std::size_t i = 0; i < frames; ++i) {
    // Computes only when the cache is used up, and then asks for all remaining frames at once; 0
    // means log F0 has ended, so the i frames already served are the answer.
    if (!cache_.HasNext() && Compute(frames - i) == 0) return i;
    cache_.ServeNext(out.FrameParameterVector(i));
    ++position_;
  }
  return frames;
}

std::size_t BasicNeuralVocoder::SampleFeatureGenerator::Compute(std::size_t frames) {
  // The node may stand elsewhere: the frame generator moves it too, and Seek() here changes only
  // position_.
  if (log_f0_.Seek(static_cast<int>(position_), std::ios_base::beg) != position_)
    throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::Read() Failed to seek lf0 generator.");
  // One frame more than wanted: the next frame's F0 sets the glide of the last one.
  log_f0_buffer_.resize(frames + 1);
  VectorParameterWrapper<double> block(log_f0_buffer_.data(), 1);
  const std::size_t got = log_f0_.Read(frames + 1, block);
  if (got == 0) return 0;
  std::size_t produced = frames;
  // Fewer than frames + 1 values mean the input has ended. With 4 frames wanted and 3 read, 3 are
  // produced and log_f0_buffer_[3] repeats entry 2, so the last frame keeps a constant pitch.
  if (got <= frames) {
    produced = got;
    log_f0_buffer_[got] = log_f0_buffer_[got - 1];
  }
  // Steps back over the look-ahead frame, if one was read: only its F0 was used, and the frame
  // itself is still to be computed.
  const std::size_t next = position_ + produced;
  if (log_f0_.Seek(static_cast<int>(next), std::ios_base::beg) != next)
    throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::Read() Failed to seek lf0 generator.");

  const double period = static_cast<double>(frame_period_);
  double* values = cache_.Refill(produced, DIMENSION * frame_period_);
  for (std::size_t j = 0; j < produced; ++j) {
    const double log_f0 = log_f0_buffer_[j];
    if (log_f0 == SYNTHESIZER_NO_DATA) {
      // Unvoiced samples leave phase_ alone, so the sine resumes where it stopped when voicing
      // returns. Noise is drawn in both branches, one value per sample.
      for (std::size_t l = 0; l < frame_period_; ++l) {
        *values++ = noise_.Get();
        *values++ = 0.0;
        *values++ = 0.0;
      }
      continue;
    }
    const double f0 = std::exp(log_f0);
    const double next_log_f0 = log_f0_buffer_[j + 1];
    // The pitch glides linearly in Hz, not in log F0: from 200 to 210 Hz over 100 samples the
    // slope is 0.1, and sample 50 runs at 205 Hz. Before an unvoiced frame it stays flat, since
    // the marker is no pitch to glide to.
    const double slope = next_log_f0 != SYNTHESIZER_NO_DATA ? (std::exp(next_log_f0) - f0) / period : 0.0;
    for (std::size_t l = 0; l < frame_period_; ++l) {
      *values++ = noise_.Get();
      *values++ = std::sin(phase_);
      *values++ = 1.0;
      // Advanced after the sine is taken and carried across frames and calls, which keeps the wave
      // continuous at their borders.
      phase_ += (f0 + static_cast<double>(l) * slope) * phase_step_;
    }
  }
  return produced;
}

std::size_t BasicNeuralVocoder::SampleFeatureGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::Seek() Not opened.");
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  if (position == position_) return position;
  // When the cache cannot make the move, phase and noise restart with it, so samples computed
  // after such a jump may differ from those of an unbroken read. MoveTo() needs the old position,
  // hence position_ is set afterwards.
  if (!cache_.MoveTo(position_, position)) ReleaseCache();
  position_ = position;
  return position_;
}

std::size_t BasicNeuralVocoder::SampleFeatureGenerator::GetPosition() {
  if (label_ == nullptr)
    throw SynthesizerException("BasicNeuralVocoder::SampleFeatureGenerator::GetPosition() Not opened.");
  return position_;
}

// ---- BasicNeuralVocoder ----

BasicNeuralVocoder::BasicNeuralVocoder(NeuralVocoderModel& model, IRandomAccessParameter<double>& log_f0,
                                       IRandomAccessParameter<double>& continuous_log_f0,
                                       IRandomAccessParameter<double>& mgc, IRandomAccessParameter<double>& bap,
                                       IRandomAccessParameter<double>& alpha, IRandomAccessParameter<double>* latent,
                                       unsigned long mgc_dimension, unsigned long bap_dimension,
                                       unsigned long latent_dimension)
    : frame_features_(log_f0, continuous_log_f0, mgc, bap, alpha, latent, mgc_dimension, bap_dimension,
                      latent_dimension),
      sample_features_(log_f0, model.GetSamplingFrequency(), model.GetFramePeriod()),
      runner_(model, frame_features_, sample_features_, sample_features_,
              {false, frame_features_.GetDimension(), SampleFeatureGenerator::DIMENSION, true},
              {"BasicNeuralVocoder::Read() Not opened.", "BasicNeuralVocoder::Read() Dimension of parameters is wrong.",
               "BasicNeuralVocoder::Read() Failed to seek frame feature generator.",
               "BasicNeuralVocoder::Read() Failed to seek sample feature generator.",
               "BasicNeuralVocoder::Read() Failed to run DNN.",
               "BasicNeuralVocoder::Read() The vocoder network does not fit the feature layout.",
               "BasicNeuralVocoder::Seek() Not opened.", "BasicNeuralVocoder::GetPosition() Not opened."}) {}

bool BasicNeuralVocoder::Open(const ILabelWithTime& label) {
  if (!runner_.Fits()) return false;
  runner_.Open(label);
  // The sample generator is not opened when the frame generator fails. Both open the shared log F0
  // node with the same label.
  return frame_features_.Open(label) && sample_features_.Open(label);
}

// Runs in the reverse of the order in Open(); the shared log F0 node gets a Close() from each
// generator.
void BasicNeuralVocoder::Close() {
  sample_features_.Close();
  frame_features_.Close();
  runner_.Close();
}

void BasicNeuralVocoder::ReleaseCache() { runner_.ReleaseCache(); }

std::size_t BasicNeuralVocoder::Read(std::size_t frames, IParameters<double>& out) { return runner_.Read(frames, out); }

std::size_t BasicNeuralVocoder::Seek(int offset, std::ios_base::seekdir direction) {
  return runner_.Seek(offset, direction);
}

std::size_t BasicNeuralVocoder::GetPosition() { return runner_.GetPosition(); }

}  // namespace dwsinger2
