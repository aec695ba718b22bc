/*
 * Pulls a block of band aperiodicity and the matching log F0, turns each log F0 into a period in
 * samples and lets the source fill one output frame from the two. label_ marks the open state,
 * without which Read(), Seek() and GetPosition() throw. position_ advances by the frames that both
 * stages delivered.
 */
#include "engine/synthesis/vocoder/dw_excitation_generator.h"

#include <cmath>
#include <stdexcept>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_fast_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter_based_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_simple_excitation.h"

namespace dwsinger2 {
namespace {

// ln 20 and ln 20000: log F0 outside them is clamped to the audible pitch range.
constexpr double LOWEST_LOG_F0 = 2.995732273553991;
constexpr double HIGHEST_LOG_F0 = 9.903487552536127;

// soft_bands reaches only MIXED, and bap_dimension only MLSA_FILTER_BASED_MIXED. The throw behind
// the switch is reached by an integer cast to the enum that matches no case.
std::unique_ptr<IExcitation> MakeSource(ExcitationGenerator::ExcitationType type, bool soft_bands,
                                        MixedExcitation::RandomAlgorithm algorithm, unsigned long bap_dimension) {
  switch (type) {
    case ExcitationGenerator::SIMPLE:
      return std::make_unique<SimpleExcitation>();
    case ExcitationGenerator::MIXED:
      return std::make_unique<MixedExcitation>(soft_bands, algorithm);
    case ExcitationGenerator::FAST_MIXED:
      return std::make_unique<FastMixedExcitation>(algorithm);
    case ExcitationGenerator::MLSA_FILTER_BASED_MIXED:
      return std::make_unique<MlsaFilterBasedMixedExcitation>(bap_dimension);
  }
  throw std::logic_error("ExcitationGenerator() Unknown excitation type.");
}

}  // namespace

// The period limits are divided as doubles: at 48000 Hz they are 2400 and 2.4 samples, and integer
// division would cut the shorter one to 2.
ExcitationGenerator::ExcitationGenerator(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& bap,
                                         unsigned long sampling_frequency, ExcitationType type, bool soft_bands,
                                         MixedExcitation::RandomAlgorithm algorithm, unsigned long bap_dimension)
    : source_(MakeSource(type, soft_bands, algorithm, bap_dimension)),
      log_f0_(log_f0),
      bap_(bap),
      sampling_frequency_(sampling_frequency),
      bap_dimension_(bap_dimension),
      longest_period_(static_cast<double>(sampling_frequency) / 20.0),
      shortest_period_(static_cast<double>(sampling_frequency) / 20000.0) {}

void ExcitationGenerator::SetWeights(double pulse, double voiced_noise, double unvoiced_noise) {
  source_->SetWeights(pulse, voiced_noise, unvoiced_noise);
}

void ExcitationGenerator::SetBapThreshold(const std::vector<double>& thresholds) {
  source_->SetBapThreshold(thresholds);
}

void ExcitationGenerator::SetBapSigmoidGain(const std::vector<double>& gains) { source_->SetBapSigmoidGain(gains); }

// Touches the source alone; position_ and both stages stay where they are.
void ExcitationGenerator::Reset() { source_->Reset(); }

// Opening again closes first, which resets the source and returns position_ to 0. label_ is set
// before the stages are asked, so it stays set after a refusal until Close().
bool ExcitationGenerator::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Close();
  label_ = &label;
  return log_f0_.Open(label) && bap_.Open(label);
}

void ExcitationGenerator::Close() {
  bap_.Close();
  log_f0_.Close();
  source_->Reset();
  label_ = nullptr;
  position_ = 0;
}

// The no-data test comes first, since a marker below the lowest pitch would otherwise be clamped
// to a voiced period. At 48000 Hz, the log of 440 gives 48000 / 440, about 109.1 samples.
double ExcitationGenerator::Period(double log_f0) const {
  if (log_f0 == SYNTHESIZER_NO_DATA) return 0.0;
  if (log_f0 <= LOWEST_LOG_F0) return longest_period_;
  if (log_f0 >= HIGHEST_LOG_F0) return shortest_period_;
  return static_cast<double>(sampling_frequency_) / std::exp(log_f0);
}

std::size_t ExcitationGenerator::Read(std::size_t frames, IParameters<double>& out) {
  if (label_ == nullptr) throw SynthesizerException("ExcitationGenerator::Read() Not opened.");
  if (frames == 0) return 0;
  const std::size_t frame_length = out.GetParameterVectorLength();
  if (frame_length == 0) throw SynthesizerException("ExcitationGenerator::Read() Dimension of parameters is wrong.");

  // Sized before the wrapper takes the data pointer, because resizing may move the storage. Frame
  // j starts at j * bap_dimension_.
  bap_buffer_.resize(frames * bap_dimension_);
  VectorParameterWrapper<double> bap_block(bap_buffer_.data(), bap_dimension_);
  const std::size_t bap_frames = bap_.Read(frames, bap_block);
  if (bap_frames == 0) return 0;
  // Log F0 is asked for no more frames than BAP delivered, so only BAP can run ahead.
  log_f0_buffer_.resize(bap_frames);
  VectorParameterWrapper<double> log_f0_block(log_f0_buffer_.data(), 1);
  const std::size_t read = log_f0_.Read(bap_frames, log_f0_block);
  // Takes BAP back to the first frame not used. From position 100 with 8 BAP frames but 5 of log
  // F0, BAP is set to 105, where the next Read() starts.
  if (read != bap_frames) bap_.Seek(static_cast<int>(position_ + read), std::ios_base::beg);
  if (read == 0) return 0;

  // Each frame needs Start(), its samples, then End() in this order: in PitchPulseTrain, End()
  // stores the exact period from which the next Start() begins its glide, so rounding in the
  // per-sample steps does not build up.
  for (std::size_t j = 0; j < read; ++j) {
    const double period = Period(log_f0_buffer_[j]);
    source_->Start(period, bap_buffer_.data() + j * bap_dimension_, bap_dimension_, frame_length);
    double* samples = out.FrameParameterVector(j);
    for (std::size_t s = 0; s < frame_length; ++s) samples[s] = source_->GetExcitation();
    source_->End(period);
  }
  position_ += read;
  return read;
}

// The target is worked out first and both stages must report exactly that position, or the call
// throws. A seek to the current position returns without touching either stage.
std::size_t ExcitationGenerator::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("ExcitationGenerator::Seek() Not opened.");
  const std::size_t position = CalculateNewPosition(position_, offset, direction);
  if (position == position_) return position;
  if (log_f0_.Seek(offset, direction) != position)
    throw SynthesizerException("ExcitationGenerator::Seek() Failed to seek log F0 generator.");
  if (bap_.Seek(offset, direction) != position)
    throw SynthesizerException("ExcitationGenerator::Seek() Failed to seek bap generator.");
  position_ = position;
  return position_;
}

std::size_t ExcitationGenerator::GetPosition() {
  if (label_ == nullptr) throw SynthesizerException("ExcitationGenerator::GetPosition() Not opened.");
  return position_;
}

}  // namespace dwsinger2
