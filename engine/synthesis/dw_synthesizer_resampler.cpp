#include "engine/synthesis/dw_synthesizer_resampler.h"

#include <algorithm>
#include <climits>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/synthesis/dw_sample_count.h"

namespace dwsinger2 {
namespace {

constexpr int QUALITY = Resampler::MAXIMUM_QUALITY;

// count × numerator / denominator, rounded half away from zero.
std::uint64_t ScaleRounded(std::uint64_t count, std::uint64_t numerator, std::uint64_t denominator) {
  const unsigned __int128 twice = static_cast<unsigned __int128>(count) * numerator * 2 + denominator;
  return static_cast<std::uint64_t>(twice / (2 * static_cast<unsigned __int128>(denominator)));
}

// count × numerator / denominator, rounded up.
std::uint64_t ScaleUp(std::uint64_t count, std::uint64_t numerator, std::uint64_t denominator) {
  const unsigned __int128 product = static_cast<unsigned __int128>(count) * numerator + denominator - 1;
  return static_cast<std::uint64_t>(product / denominator);
}

void CopyToFloat(const double* source, std::size_t count, float* destination) {
  std::transform(source, source + count, destination, [](double x) { return static_cast<float>(x); });
}

// Feeds a resampler its own input latency of samples: with the leading zeros skipped they produce no
// output, and the next input sample lines up with output sample 0.
void Prime(Resampler& resampler, const std::vector<float>& input) {
  float output = 0.0f;
  unsigned long used = 0;
  unsigned long written = 0;
  if (!resampler.Process(input.data(), input.size(), &output, 1, &used, &written) || used != input.size() ||
      written != 0)
    throw SynthesizerException("SynthesizerResampler::Lookahead() Cannot read waveform.");
}

}  // namespace

StatusCode SynthesizerResampler::Initialize(unsigned long output_rate) {
  Finalize();
  primed_ = false;
  const unsigned long source_rate = source_.GetSamplingFrequency();
  if (source_.UseGivenExcitation() && !excitation_resampler_.Initialize(output_rate, source_rate, QUALITY))
    return StatusCode::CODE_UNKNOWN_ERROR;
  if (!output_resampler_.Initialize(source_rate, output_rate, QUALITY)) return StatusCode::CODE_UNKNOWN_ERROR;
  return StatusCode::CODE_SUCCESS;
}

void SynthesizerResampler::Reserve(unsigned long samples) {
  const std::uint64_t source_rate = source_.GetSamplingFrequency();
  const std::uint64_t output_rate = output_resampler_.GetOutputSamplingFrequency();
  if (source_rate == 0 || output_rate == 0) return;
  // A read resamples at most the source samples of its output, the primed ones and one for rounding; a
  // longer block of those is what it hands out or keeps pending.
  const std::uint64_t source =
      ScaleUp(samples, source_rate, output_rate) + output_resampler_.GetInputLatency() + 2;
  const std::uint64_t output = ScaleUp(source, output_rate, source_rate) + 1;
  source_samples_.reserve(source);
  skipped_.reserve(samples);
  skip_limit_ = samples;
  resampler_input_.reserve(source);
  resampler_output_.reserve(output);
  pending_.reserve(output);
  if (source_.UseGivenExcitation()) {
    excitation_.reserve(samples);
    excitation_queue_.reserve(source + excitation_resampler_.GetInputLatency());
  }
}

void SynthesizerResampler::Finalize() {
  excitation_resampler_.Finalize();
  output_resampler_.Finalize();
}

void SynthesizerResampler::ClearState() {
  position_ = 0;
  primed_count_ = 0;
  primed_ = false;
  ended_ = false;
  if (source_.UseGivenExcitation()) excitation_resampler_.Reset();
  output_resampler_.Reset();
  pending_.clear();
}

bool SynthesizerResampler::Open(const ILabelWithTime& label) {
  ClearState();
  end_ = 0;
  const std::size_t phonemes = label.GetNumPhonemes();
  if (phonemes > 0) {
    // The whole frames that cover the label, in source samples.
    const double rate = static_cast<double>(source_.GetSamplingFrequency());
    const std::uint64_t period = source_.GetFramePeriod();
    end_ = TruncateToCount(label.GetEndTime(phonemes - 1) * rate / static_cast<double>(period) + 0.5) * period;
  }
  return source_.Open(label);
}

void SynthesizerResampler::Close() {
  ClearState();
  source_.Close();
}

void SynthesizerResampler::Lookahead() {
  excitation_resampler_.Reset();
  output_resampler_.Reset();
  pending_.clear();

  const unsigned long latency = output_resampler_.GetInputLatency();
  source_samples_.assign(latency, 0.0);
  primed_count_ = source_.Read(latency, source_samples_.data());
  // A source that does not wait may not have made them yet: zeros primed in their place would delay all that
  // follows by as many. Short of the source's end, the next read primes again from here.
  if (!block_ && primed_count_ < latency && source_.GetPosition() < end_) {
    const unsigned long read_to = source_.GetPosition();
    if (source_.Seek(-static_cast<int>(primed_count_), std::ios_base::cur) != read_to - primed_count_)
      throw SynthesizerException("SynthesizerResampler::Lookahead() Cannot read waveform.");
    primed_count_ = 0;
    return;
  }
  resampler_input_.assign(latency, 0.0f);
  CopyToFloat(source_samples_.data(), primed_count_, resampler_input_.data());
  Prime(output_resampler_, resampler_input_);

  if (source_.UseGivenExcitation()) {
    resampler_input_.assign(excitation_resampler_.GetInputLatency(), 0.0f);
    Prime(excitation_resampler_, resampler_input_);
    excitation_.clear();
    excitation_queue_.clear();
  }
  primed_ = true;
}

void SynthesizerResampler::QueueExcitation(const double* excitation, unsigned long count) {
  excitation_.resize(count);
  CopyToFloat(excitation, count, excitation_.data());
  const unsigned long capacity =
      ScaleUp(count, source_.GetSamplingFrequency(), output_resampler_.GetOutputSamplingFrequency()) + 1;
  const std::size_t queued = excitation_queue_.size();
  excitation_queue_.resize(queued + capacity);
  unsigned long used = 0;
  unsigned long written = 0;
  if (!excitation_resampler_.Process(excitation_.data(), count, excitation_queue_.data() + queued, capacity, &used,
                                     &written) ||
      used != count)
    throw SynthesizerException("SynthesizerResampler::Read() Failed to resample waveform.");
  excitation_queue_.resize(queued + written);
}

void SynthesizerResampler::Resample(unsigned long count) {
  resampler_input_.resize(count);
  CopyToFloat(source_samples_.data(), count, resampler_input_.data());
  const unsigned long capacity =
      ScaleUp(count, output_resampler_.GetOutputSamplingFrequency(), source_.GetSamplingFrequency()) + 1;
  resampler_output_.resize(capacity);
  unsigned long used = 0;
  unsigned long written = 0;
  if (!output_resampler_.Process(resampler_input_.data(), count, resampler_output_.data(), capacity, &used,
                                 &written) ||
      used != count)
    throw SynthesizerException("SynthesizerResampler::Read() Failed to resample waveform.");
  resampler_output_.resize(written);
}

unsigned long SynthesizerResampler::Read(unsigned long count, double* buffer, unsigned long excitation_count) {
  if (count == 0) return 0;
  if (HasEqualRates()) {
    const unsigned long read = source_.Read(count, buffer);
    position_ += read;
    return read;
  }
  if (!primed_) Lookahead();
  if (!primed_) return 0;
  if (excitation_count > 0 && source_.UseGivenExcitation()) QueueExcitation(buffer, excitation_count);

  // Samples resampled by an earlier read come first.
  const unsigned long taken = std::min<unsigned long>(pending_.size(), count);
  std::copy_n(pending_.begin(), taken, buffer);
  position_ += taken;
  if (pending_.size() >= count) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(count));
    return count;
  }
  pending_.clear();
  if (ended_) return taken;

  const unsigned long need = count - taken;
  // A one-sample read while downsampling may resample into nothing; that is not the end, so read on.
  unsigned long delivered = 0;
  while (ResampleMore(need, buffer + taken, delivered) && taken + delivered == 0 && !ended_) {
  }
  position_ += delivered;
  return taken + delivered;
}

bool SynthesizerResampler::ResampleMore(unsigned long need, double* destination, unsigned long& delivered) {
  const bool given_excitation = source_.UseGivenExcitation();
  unsigned long wanted = std::max<unsigned long>(
      1, ScaleRounded(need, source_.GetSamplingFrequency(), output_resampler_.GetOutputSamplingFrequency()));
  if (given_excitation) {
    wanted = std::min<unsigned long>(wanted, excitation_queue_.size());
    source_samples_.resize(wanted);
    std::copy_n(excitation_queue_.begin(), wanted, source_samples_.begin());
  } else {
    source_samples_.resize(wanted);
  }
  unsigned long read = source_.Read(wanted, source_samples_.data());
  if (given_excitation)
    excitation_queue_.erase(excitation_queue_.begin(), excitation_queue_.begin() + static_cast<long>(read));
  // The source ends where it runs out, which edited timing may move away from the label's end. A
  // non-blocking source also runs short while its frames are still being made: only from the label's
  // end on is that taken for the end.
  if (read < wanted && (block_ || source_.GetPosition() >= end_)) {
    // Flush the resampler's delay with as many zeros as priming read ahead.
    source_samples_.resize(read);
    source_samples_.resize(read + primed_count_, 0.0);
    read += primed_count_;
    ended_ = true;
  }
  if (read == 0) return false;

  Resample(read);
  const unsigned long written = resampler_output_.size();
  delivered = std::min(written, need);
  std::copy_n(resampler_output_.begin(), delivered, destination);
  if (written > need) pending_.assign(resampler_output_.begin() + static_cast<long>(need), resampler_output_.end());
  return true;
}

bool SynthesizerResampler::ReadThrough(std::uint64_t target) {
  // A short step on, as the host's next block after one that came out short, reads the samples in between: a seek
  // primes the resampler again from before the new position, and so asks the source for frames behind those it
  // made ahead. With a caller's excitation the samples in between have none, so such a seek seeks.
  if (!primed_ || source_.UseGivenExcitation() || target < position_ || target - position_ > skip_limit_) return false;
  skipped_.resize(static_cast<std::size_t>(target - position_));
  while (position_ < target) {
    if (Read(static_cast<unsigned long>(target - position_), skipped_.data(), 0) == 0) return false;
  }
  return true;
}

bool SynthesizerResampler::RewindPriming() {
  const unsigned long source_position = source_.GetPosition();
  const unsigned long back = std::min(source_position, output_resampler_.GetInputLatency());
  return source_.Seek(-static_cast<int>(back), std::ios_base::cur) == source_position - back;
}

unsigned long SynthesizerResampler::Seek(int offset, std::ios_base::seekdir direction) {
  if (HasEqualRates()) {
    position_ = source_.Seek(offset, direction);
    return position_;
  }
  const unsigned long target = CalculateNewPosition(position_, offset, direction);
  if (target == position_) return target;
  if (ReadThrough(target)) return target;

  static const char* const FAILURE = "SynthesizerResampler::Seek() Failed to seek waveform.";
  // The source sample of the target, from the start: wherever priming or a read-through that got part of the way
  // left the source, the seek lands there.
  const long long source_target =
      static_cast<long long>(target) * static_cast<long long>(source_.GetSamplingFrequency()) /
      static_cast<long long>(output_resampler_.GetOutputSamplingFrequency());
  if (source_target > INT_MAX ||
      source_.Seek(static_cast<int>(source_target), std::ios_base::beg) != static_cast<unsigned long>(source_target))
    throw SynthesizerException(FAILURE);

  primed_ = false;
  ended_ = false;
  position_ = target;
  return target;
}

bool SynthesizerResampler::SetSamplingFrequency(unsigned long rate) {
  if (rate < source_.GetFramePeriod() || rate < Resampler::MINIMUM_SAMPLING_FREQUENCY ||
      rate > Resampler::MAXIMUM_SAMPLING_FREQUENCY)
    return false;
  if (rate == GetSamplingFrequency()) return true;
  if (primed_ && !RewindPriming()) return false;
  const unsigned long source_rate = source_.GetSamplingFrequency();
  output_resampler_.Finalize();
  if (!output_resampler_.Initialize(source_rate, rate, QUALITY)) return false;
  if (source_.UseGivenExcitation() && !excitation_resampler_.Initialize(rate, source_rate, QUALITY)) return false;
  primed_ = false;
  return true;
}

unsigned long SynthesizerResampler::GetSamplingFrequency() const { return output_resampler_.GetOutputSamplingFrequency(); }

unsigned long SynthesizerResampler::GetFramePeriod() const {
  const unsigned long period = source_.GetFramePeriod();
  if (HasEqualRates()) return period;
  return ScaleRounded(period, GetSamplingFrequency(), source_.GetSamplingFrequency());
}

double SynthesizerResampler::GetRatio() const {
  return static_cast<double>(GetSamplingFrequency()) / static_cast<double>(source_.GetSamplingFrequency());
}

bool SynthesizerResampler::HasEqualRates() const {
  return output_resampler_.GetInputSamplingFrequency() == output_resampler_.GetOutputSamplingFrequency();
}

}  // namespace dwsinger2
