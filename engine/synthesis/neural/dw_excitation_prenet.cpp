#include "engine/synthesis/neural/dw_excitation_prenet.h"

#include <algorithm>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

// ---- FrameFeatureGenerator ----

ExcitationPrenet::FrameFeatureGenerator::FrameFeatureGenerator(IRandomAccessParameter<double>* latent,
                                                               unsigned long latent_dimension)
    : latent_(latent), latent_dimension_(latent_dimension) {}

bool ExcitationPrenet::FrameFeatureGenerator::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  return latent_ == nullptr || latent_->Open(label);
}

void ExcitationPrenet::FrameFeatureGenerator::Close() {
  if (latent_ != nullptr) latent_->Close();
  label_ = nullptr;
  position_ = 0;
}

std::size_t ExcitationPrenet::FrameFeatureGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::Read() Not opened.");
  if (frames == 0) return 0;
  if (latent_ == nullptr) {
    position_ += frames;
    return frames;
  }
  buffer_.resize(frames * latent_dimension_);
  VectorParameterWrapper<double> block(buffer_.data(), latent_dimension_);
  const std::size_t read = std::min(frames, latent_->Read(frames, block));
  for (std::size_t j = 0; j < read; ++j)
    std::copy_n(buffer_.begin() + j * latent_dimension_, latent_dimension_, out.FrameParameterVector(j));
  position_ += read;
  if (latent_->Seek(static_cast<int>(position_), std::ios_base::beg) != position_)
    throw SynthesizerException("FrameFeatureGenerator::Seek() Failed to seek latent variable generator.");
  return read;
}

std::size_t ExcitationPrenet::FrameFeatureGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::Seek() Not opened.");
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  if (latent_ != nullptr && latent_->Seek(offset, direction) != position)
    throw SynthesizerException("FrameFeatureGenerator::Seek() Failed to seek latent variable generator.");
  position_ = position;
  return position_;
}

std::size_t ExcitationPrenet::FrameFeatureGenerator::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("FrameFeatureGenerator::GetPosition() Not opened.");
  return position_;
}

// ---- SampleFeatureGenerator ----

ExcitationPrenet::SampleFeatureGenerator::SampleFeatureGenerator(IRandomAccessParameter<double>& excitation,
                                                                 std::uint64_t frame_period)
    : excitation_(excitation), frame_period_(frame_period) {}

bool ExcitationPrenet::SampleFeatureGenerator::Open(const ILabelWithTime& label) {
  label_ = &label;
  position_ = 0;
  return excitation_.Open(label);
}

void ExcitationPrenet::SampleFeatureGenerator::Close() {
  excitation_.Close();
  label_ = nullptr;
  position_ = 0;
}

void ExcitationPrenet::SampleFeatureGenerator::ReleaseCache() { cache_.Clear(); }

std::size_t ExcitationPrenet::SampleFeatureGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("ExcitationPrenet::SampleFeatureGenerator::Read() Not opened.");
  if (frames == 0) return 0;
  if (out.GetParameterVectorLength() != frame_period_)
    throw SynthesizerException("ExcitationPrenet::SampleFeatureGenerator::Read() Dimension of parameters is wrong.");
  for (std::size_t i = 0; i < frames; ++i) {
    if (!cache_.HasNext()) {
      if (excitation_.Seek(static_cast<int>(position_), std::ios_base::beg) != position_)
        throw SynthesizerException(
            "ExcitationPrenet::SampleFeatureGenerator::Read() Failed to seek excitation generator.");
      const std::size_t wanted = frames - i;
      VectorParameterWrapper<double> block(cache_.Refill(wanted, frame_period_), frame_period_);
      const std::size_t read = excitation_.Read(wanted, block);
      if (read == 0) {
        cache_.Clear();
        return i;
      }
      cache_.Refill(read, frame_period_);
    }
    cache_.ServeNext(out.FrameParameterVector(i));
    ++position_;
  }
  return frames;
}

std::size_t ExcitationPrenet::SampleFeatureGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("ExcitationPrenet::SampleFeatureGenerator::Seek() Not opened.");
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  if (position == position_) return position;
  if (!cache_.MoveTo(position_, position)) ReleaseCache();
  position_ = position;
  return position_;
}

std::size_t ExcitationPrenet::SampleFeatureGenerator::GetPosition() {
  if (label_ == nullptr)
    throw SynthesizerException("ExcitationPrenet::SampleFeatureGenerator::GetPosition() Not opened.");
  return position_;
}

// ---- ExcitationPrenet ----

ExcitationPrenet::ExcitationPrenet(NeuralVocoderModel& model, IRandomAccessParameter<double>& excitation,
                                   IRandomAccessParameter<double>* latent, unsigned long latent_dimension)
    : frame_features_(latent, latent_dimension),
      sample_features_(excitation, model.GetFramePeriod()),
      runner_(model, frame_features_, sample_features_, sample_features_, {latent == nullptr, latent_dimension, 1, false},
              {"ExcitationPrenet::Read() Not opened.", "ExcitationPrenet::Read() Dimension of parameters is wrong.",
               "ExcitationPrenet::Read() Failed to seek frame feature generator.",
               "ExcitationPrenet::Read() Failed to seek sample feature generator.",
               "ExcitationPrenet::Read() Failed to run DNN.",
               "ExcitationPrenet::Read() The vocoder network does not fit the feature layout.",
               "ExcitationPrenet::Seek() Not opened.", "ExcitationPrenet::GetPosition() Not opened."}) {}

bool ExcitationPrenet::Open(const ILabelWithTime& label) {
  if (!runner_.Fits()) return false;
  runner_.Open(label);
  return frame_features_.Open(label) && sample_features_.Open(label);
}

void ExcitationPrenet::Close() {
  sample_features_.Close();
  frame_features_.Close();
  runner_.Close();
}

void ExcitationPrenet::ReleaseCache() { runner_.ReleaseCache(); }

std::size_t ExcitationPrenet::Read(std::size_t frames, IParameters<double>& out) { return runner_.Read(frames, out); }

std::size_t ExcitationPrenet::Seek(int offset, std::ios_base::seekdir direction) {
  return runner_.Seek(offset, direction);
}

std::size_t ExcitationPrenet::GetPosition() { return runner_.GetPosition(); }

}  // namespace dwsinger2
