/*
 * Owns a chain of synthesizer, sample converter and resampler, and pulls audio through it from the
 * output end. Construct must succeed before anything is rendered, and SetLabel then opens the
 * chain on a score. Synthesize turns times into output samples, seeks the resampler and reads
 * blocks whose length follows the notifier's answers. Seeks and reads share one chain position, so
 * a prefetch or a render moves it for whatever comes next. Parameter calls bypass the resampler
 * and go straight to the synthesizer.
 */
#include "engine/synthesis/dw_synthesizer_entity.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/synthesis/dw_sample_count.h"

namespace dwsinger2 {

void SynthesizerEntity::Condition::SetBeginTime(double seconds) {
  if (seconds < 0) throw std::invalid_argument("SynthesizerEntity::SetBeginTime() Given time has to be plus.");
  // Only the initial -1 means unset; once a time is given, this setter cannot restore it.
  begin_ = seconds;
}

void SynthesizerEntity::Condition::SetEndTime(double seconds) {
  if (seconds < 0) throw std::invalid_argument("SynthesizerEntity::SetEndTime() Given time has to be plus.");
  end_ = seconds;
}

SynthesizerEntity::~SynthesizerEntity() { Destruct(); }

void SynthesizerEntity::Destruct() {
  // Zeroed first, so that a reader without the lock sees no rate while the chain is taken down.
  // The parts then go in reverse build order, since each refers to the one before it.
  output_rate_ = 0;
  resampler_.reset();
  converter_.reset();
  synthesizer_.reset();
}

StatusCode SynthesizerEntity::Construct(const ISynthesizerCreator& creator, const Configuration& configuration) {
  // The old chain goes before the creator runs, so a creator that fails or throws leaves the
  // entity empty.
  Destruct();
  std::unique_ptr<ISynthesizer> synthesizer(creator.CreateSynthesizer(configuration));
  // The converter and the render loop divide by both.
  if (!synthesizer || synthesizer->GetSamplingFrequency() == 0 || synthesizer->GetFramePeriod() == 0)
    return StatusCode::CODE_UNKNOWN_ERROR;
  synthesizer_ = std::move(synthesizer);
  converter_ = std::make_unique<SampleFrameConverter>(*synthesizer_);
  resampler_ = std::make_unique<SynthesizerResampler>(*converter_);
  // The output starts at the synthesizer's own rate. With equal rates the resampler passes reads
  // and seeks straight through until SetSamplingFrequency picks another rate.
  const StatusCode status = resampler_->Initialize(synthesizer_->GetSamplingFrequency());
  output_rate_ = resampler_->GetSamplingFrequency();
  ReserveBlocks();
  return status;
}

ISynthesizer& SynthesizerEntity::Synthesizer() const {
  if (!synthesizer_) throw std::logic_error("Synthesizer is not initialized.");
  return *synthesizer_;
}

void SynthesizerEntity::ReleaseCache() {
  if (synthesizer_) synthesizer_->ReleaseCache();
}

bool SynthesizerEntity::SetLabel(const ILabelWithTime& label) {
  Synthesizer();  // throws while empty
  // Opened from the output end: the resampler returns to position 0, drops its pending samples and
  // works out the label's end before it opens the parts below.
  return resampler_->Open(label);
}

void SynthesizerEntity::PauseWorkers() {
  if (synthesizer_) synthesizer_->PauseAsyncProcessing();
}

void SynthesizerEntity::ResumeWorkers() {
  if (synthesizer_) synthesizer_->ResumeAsyncProcessing();
}

bool SynthesizerEntity::PrefetchAt(std::uint64_t sample) {
  ISynthesizer& synthesizer = Synthesizer();
  // The same frame a render from the sample seeks to.
  if (synthesizer.RealtimeSpeedControl()) sample -= sample % resampler_->GetFramePeriod();
  // The range is tested before the cast, which could otherwise change the value. With a frame
  // period of 240, sample 1000 has become 960 by now under real-time speed control.
  if (sample > static_cast<std::uint64_t>(INT_MAX) ||
      resampler_->Seek(static_cast<int>(sample), std::ios_base::beg) != sample)
    return false;
  // The converter seeks the synthesizer only when it reads: the frame it will read is sought now.
  const std::uint64_t frame = converter_->GetPosition() / synthesizer.GetFramePeriod();
  // The synthesizer seeks in frames, the converter in samples: position 24000 with a period of 240
  // is frame 100. The converter's position is used, not the requested sample, because the two
  // differ once the rates differ or the resampler has read ahead.
  if (frame > static_cast<std::uint64_t>(INT_MAX) || synthesizer.Seek(static_cast<int>(frame), std::ios_base::beg) != frame)
    return false;
  synthesizer.Prefetch();
  return true;
}

bool SynthesizerEntity::IsPrefetched() { return Synthesizer().IsPrefetched(); }

bool SynthesizerEntity::IsReadyAhead(double seconds) {
  ISynthesizer& synthesizer = Synthesizer();
  // Rounded up so that a partly needed frame counts: 0.012 s at 5 ms per frame asks for 3. Zero,
  // negative or NaN times ask for 0 frames.
  const double frames = std::ceil(seconds / GetFrameSeconds());
  return synthesizer.IsReadyAhead(frames > 0 ? static_cast<std::size_t>(frames) : 0);
}

bool SynthesizerEntity::Synthesize(const Condition& condition, INotifier& notifier) {
  ISynthesizer& synthesizer = Synthesizer();
  const double rate = static_cast<double>(resampler_->GetSamplingFrequency());
  // Adding 0.5 before truncating rounds to the nearest sample: 445.85 gives 446. An unset end
  // becomes the largest count, so the loop then stops only when reads run short or the notifier
  // stops it.
  std::uint64_t begin = condition.GetBeginTime() >= 0 ? TruncateToCount(condition.GetBeginTime() * rate + 0.5) : 0;
  std::uint64_t end = condition.GetEndTime() >= 0 ? TruncateToCount(condition.GetEndTime() * rate + 0.5)
                                                  : std::numeric_limits<std::uint64_t>::max();
  synthesizer.SetBlockFlag(condition.GetBlockFlag());
  // The resampler needs the flag too: without blocking, a short read before the label's end means
  // frames still being made, not the end of the sound.
  resampler_->SetBlockFlag(condition.GetBlockFlag());
  const std::uint64_t period = resampler_->GetFramePeriod();
  if (synthesizer.RealtimeSpeedControl()) {
    // Both ends round down: with a period of 240, samples 1000 to 2000 become 960 to 1920. A range
    // within one frame becomes empty.
    begin -= begin % period;
    end -= end % period;
  }

  // Seeks take a 32-bit offset: a later begin would wrap to another place.
  if (begin > static_cast<std::uint64_t>(INT_MAX))
    throw std::out_of_range("SynthesizerEntity::Synthesize() Begin sample " + std::to_string(begin) +
                            " is beyond the seekable range.");
  // Done before the test for an empty range, so even a render of nothing moves the chain to its
  // begin.
  const std::uint64_t position = resampler_->Seek(static_cast<int>(begin), std::ios_base::beg);
  if (position != begin)
    throw std::out_of_range("SynthesizerEntity::Synthesize() Seeking sample " + std::to_string(begin) +
                            " reached sample " + std::to_string(position) + ".");
  if (end <= begin) return true;

  const std::vector<double>* excitation = condition.GetExcitation();
  std::vector<double>& block = block_;
  std::uint64_t pos = begin;
  // The first block is one frame period long; after that the notifier's answers set the length.
  std::uint64_t limit = period;
  std::uint64_t excitation_used = 0;
  while (pos < end) {
    const std::uint64_t count = std::min(end - pos, limit);
    std::uint64_t excitation_count = 0;
    block.resize(count);
    if (excitation != nullptr) {
      // Excitation is counted apart from the output, because a read may take one sample more than
      // it delivers. The count used never falls behind the output, so this never exceeds the
      // block's size.
      excitation_count = std::min(end - begin - excitation_used, limit);
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = excitation_used + i;
        // Excitation index 0 belongs to the begin sample, not to the start of the score. Past its
        // end the excitation is silence.
        block[i] = at < excitation->size() ? (*excitation)[at] : 0.0;
      }
    }
    const unsigned long read = resampler_->Read(count, block.data(), excitation_count);
    // Nothing read is the end of the sound or, without blocking, frames not ready yet; neither
    // counts as a stop by the notifier.
    if (read == 0) return true;
    block.resize(read);
    const unsigned long accepted = notifier.Synthesized(block);
    if (accepted == 0) return false;
    // The resampler may deliver one sample fewer than asked; anything shorter is the end.
    if (read == count) {
      limit = std::min<std::uint64_t>(accepted, MAX_BLOCK_SAMPLES);
    } else if (read + 1 == count) {
      // The extra sample makes up for the one held back: 240 asked, 239 read and 239 accepted asks
      // for 240 again.
      limit = std::min<std::uint64_t>(accepted, MAX_BLOCK_SAMPLES) + 1;
    } else {
      return true;
    }
    // Advances by what was read, not by what was accepted: a smaller answer shortens the next
    // block but repeats no samples.
    pos += read;
    excitation_used += excitation_count;
  }
  return true;
}

bool SynthesizerEntity::SetSamplingFrequency(unsigned long rate) {
  if (Synthesizer().RealtimeSpeedControl()) return false;
  const bool set = resampler_->SetSamplingFrequency(rate);
  // Read back from the resampler instead of copied from the argument, so the published rate also
  // holds after a refusal. The buffers are sized anew because the frame period in output samples
  // changes with the rate.
  output_rate_ = resampler_->GetSamplingFrequency();
  ReserveBlocks();
  return set;
}

void SynthesizerEntity::ReserveBlocks() {
  // The render loop reads at most a frame period more than a block, the resampler's sample included.
  const std::uint64_t longest = RESERVED_BLOCK_SAMPLES + resampler_->GetFramePeriod() + 1;
  block_.reserve(longest);
  // The same length becomes the longest forward step that the resampler covers by reading through
  // instead of seeking. At a period of 240 it is 8192 + 240 + 1 = 8433 samples.
  resampler_->Reserve(static_cast<unsigned long>(longest));
}

unsigned long SynthesizerEntity::GetSamplingFrequency() const {
  if (!resampler_) throw std::logic_error("Resampler is not initialized.");
  return resampler_->GetSamplingFrequency();
}

double SynthesizerEntity::GetFrameSeconds() const {
  const ISynthesizer& synthesizer = Synthesizer();
  // Both values are the synthesizer's own, so the result does not depend on the output rate: 240
  // samples at 48000 Hz are 0.005 s.
  return static_cast<double>(synthesizer.GetFramePeriod()) / static_cast<double>(synthesizer.GetSamplingFrequency());
}

// This and the calls below leave the resampler alone, so samples it already holds pending are
// still delivered as they were rendered before a change.
void SynthesizerEntity::SetGlobalSpeedRatio(double ratio) { Synthesizer().SetGlobalSpeedRatio(ratio); }
double SynthesizerEntity::GetGlobalSpeedRatio() const { return Synthesizer().GetGlobalSpeedRatio(); }
void SynthesizerEntity::SetGlobalTimingTune(double tune) { Synthesizer().SetGlobalTimingTune(tune); }
double SynthesizerEntity::GetGlobalTimingTune() const { return Synthesizer().GetGlobalTimingTune(); }

bool SynthesizerEntity::SetGlobalInterpolationRatio(const std::vector<double>& weights, bool timbre) {
  return timbre ? Synthesizer().SetGlobalTimbreInterpolationRatio(weights)
                : Synthesizer().SetGlobalInterpolationRatio(weights);
}

const std::vector<double>& SynthesizerEntity::GetGlobalInterpolationRatio(bool timbre) const {
  return timbre ? Synthesizer().GetGlobalTimbreInterpolationRatio() : Synthesizer().GetGlobalInterpolationRatio();
}

bool SynthesizerEntity::SetGlobalChange(ParameterType type, double value) {
  return Synthesizer().SetGlobalChange(type, value);
}
double SynthesizerEntity::GetGlobalChange(ParameterType type) const { return Synthesizer().GetGlobalChange(type); }
bool SynthesizerEntity::SetVocoderChange(ParameterType type, double value) {
  return Synthesizer().SetVocoderChange(type, value);
}
double SynthesizerEntity::GetVocoderChange(ParameterType type) const { return Synthesizer().GetVocoderChange(type); }

bool SynthesizerEntity::SetPhonemeParameters(ParameterType type, const std::vector<double>& values) {
  return Synthesizer().SetPhonemeParameters(type, values);
}
bool SynthesizerEntity::UnsetPhonemeParameters(ParameterType type) { return Synthesizer().UnsetPhonemeParameters(type); }
bool SynthesizerEntity::GetPhonemeParameters(ParameterType type, std::vector<double>& values) {
  return Synthesizer().GetPhonemeParameters(type, values);
}
bool SynthesizerEntity::SetStateParameters(ParameterType type, const std::vector<double>& values) {
  return Synthesizer().SetStateParameters(type, values);
}
bool SynthesizerEntity::UnsetStateParameters(ParameterType type) { return Synthesizer().UnsetStateParameters(type); }
bool SynthesizerEntity::GetStateParameters(ParameterType type, std::vector<double>& values) {
  return Synthesizer().GetStateParameters(type, values);
}
bool SynthesizerEntity::SetFrameParameters(ParameterType type, const std::vector<double>& values) {
  return Synthesizer().SetFrameParameters(type, values);
}
bool SynthesizerEntity::UnsetFrameParameters(ParameterType type) { return Synthesizer().UnsetFrameParameters(type); }
bool SynthesizerEntity::GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                                           double end_seconds, bool generate) {
  // The times are passed on in seconds, without the rounding to samples or frames that Synthesize
  // applies.
  return Synthesizer().GetFrameParameters(type, values, begin_seconds, end_seconds, generate);
}

}  // namespace dwsinger2
