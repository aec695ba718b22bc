#include "engine/synthesis/dw_synthesizer_entity.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/synthesis/dw_sample_count.h"

namespace dwsinger2 {

void SynthesizerEntity::Condition::SetBeginTime(double seconds) {
  if (seconds < 0) throw std::invalid_argument("SynthesizerEntity::SetBeginTime() Given time has to be plus.");
  begin_ = seconds;
}

void SynthesizerEntity::Condition::SetEndTime(double seconds) {
  if (seconds < 0) throw std::invalid_argument("SynthesizerEntity::SetEndTime() Given time has to be plus.");
  end_ = seconds;
}

SynthesizerEntity::~SynthesizerEntity() { Destruct(); }

void SynthesizerEntity::Destruct() {
  realtime_ = false;
  given_excitation_ = false;
  {
    const std::lock_guard held(held_mutex_);
    DropHeld();
  }
  output_rate_ = 0;
  resampler_.reset();
  converter_.reset();
  synthesizer_.reset();
}

StatusCode SynthesizerEntity::Construct(const ISynthesizerCreator& creator, const Configuration& configuration) {
  Destruct();
  std::unique_ptr<ISynthesizer> synthesizer(creator.CreateSynthesizer(configuration));
  // The converter and the render loop divide by both.
  if (!synthesizer || synthesizer->GetSamplingFrequency() == 0 || synthesizer->GetFramePeriod() == 0)
    return StatusCode::CODE_UNKNOWN_ERROR;
  synthesizer_ = std::move(synthesizer);
  converter_ = std::make_unique<SampleFrameConverter>(*synthesizer_);
  resampler_ = std::make_unique<SynthesizerResampler>(*converter_);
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
  {
    const std::lock_guard held(held_mutex_);
    DropHeld();
  }
  if (synthesizer_) synthesizer_->ReleaseCache();
}

void SynthesizerEntity::HoldOutput() {
  if (!realtime_ || given_excitation_ || !resampler_) return;
  // Where playback is, whatever an earlier change did to the chain. Every writer of the held output holds the
  // session, as this does: reading it here needs no lock.
  const std::uint64_t position = played_end_;
  const std::size_t held_count = HeldCount();
  const unsigned long rate = resampler_->GetSamplingFrequency();
  const auto fade = static_cast<std::size_t>(HELD_FADE_SECONDS * static_cast<double>(rate) + 0.5);
  const auto wanted = static_cast<std::size_t>(HELD_SECONDS * static_cast<double>(rate)) + fade;
  bool playing_held = false;
  {
    const std::lock_guard held(held_mutex_);
    playing_held = playing_held_;
  }
  // Output an earlier change held from the play position on is kept, and the chain's ready output goes on after
  // it: a change that comes while the one before it still plays held output is not left with its remainder only.
  // Once the blocks sing the chain again, what they sing is held anew.
  std::size_t kept = 0;
  if (playing_held && rate == held_rate_ && position >= held_begin_ && position < held_begin_ + held_count)
    kept = std::min<std::size_t>(held_begin_ + held_count - position, wanted);
  // The room is made before the swap and kept between changes; the held lock is taken for the swap alone.
  held_spare_.resize(wanted);
  held_block_.reserve(HELD_BLOCK_SAMPLES);
  if (kept > 0)
    std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(position - held_begin_), kept, held_spare_.begin());
  {
    const std::lock_guard held(held_mutex_);
    held_.swap(held_spare_);
    held_count_.store(kept, std::memory_order_release);
    held_rate_ = rate;
    held_begin_ = position;
    held_fade_ = fade;
    // What the blocks played last ends at the play position: a new render ready at once fades from there too.
    if (kept == 0) held_played_end_ = position;
    fade_begin_ = NONE;
    playing_held_ = true;
  }
  try {
    const std::uint64_t next = position + kept;
    if (next > static_cast<std::uint64_t>(INT_MAX) ||
        resampler_->Seek(static_cast<int>(next), std::ios_base::beg) != next) {
      return;
    }
    // Kept in steps past what a real-time reader may copy, each published as soon as it is read; the first
    // step is the host's last block, so that the next block has its samples soonest.
    std::size_t step = std::clamp<std::size_t>(played_block_, 1, HELD_STEP_SAMPLES);
    while (kept < wanted) {
      const auto asked = static_cast<unsigned long>(std::min(step, wanted - kept));
      const unsigned long read = resampler_->Read(asked, held_.data() + kept, 0);
      kept += read;
      held_count_.store(kept, std::memory_order_release);
      step = HELD_STEP_SAMPLES;
      // The resampler may deliver one sample fewer than asked and go on; anything shorter is all it has.
      if (read == 0 || read + 1 < asked) break;
    }
  } catch (...) {
    // What is held stays: the blocks after the change play it and then wait for the new render.
  }
}

bool SynthesizerEntity::PlayHeld(const Condition& condition, INotifier& notifier) {
  const std::unique_lock held(held_mutex_, std::try_to_lock);
  if (!held.owns_lock()) return false;
  const std::size_t count = HeldCount();
  if (count == 0) return false;
  const double rate = static_cast<double>(held_rate_);
  const std::uint64_t begin = condition.GetBeginTime() >= 0 ? TruncateToCount(condition.GetBeginTime() * rate + 0.5) : 0;
  // All that is held so far: the change holds the session, and no render can take over meanwhile.
  const std::uint64_t held_end = held_begin_ + count;
  std::uint64_t end = condition.GetEndTime() >= 0 ? TruncateToCount(condition.GetEndTime() * rate + 0.5) : held_end;
  end = std::min(end, held_end);
  if (begin < held_begin_ || begin >= end) return false;
  held_block_.assign(held_.begin() + static_cast<std::ptrdiff_t>(begin - held_begin_),
                     held_.begin() + static_cast<std::ptrdiff_t>(end - held_begin_));
  held_played_end_ = end;
  fade_begin_ = NONE;
  playing_held_ = true;
  notifier.Synthesized(held_block_);
  return true;
}

bool SynthesizerEntity::SetLabel(const ILabelWithTime& label) {
  Synthesizer();  // throws while empty
  return resampler_->Open(label);
}

void SynthesizerEntity::PauseWorkers() {
  if (synthesizer_) synthesizer_->PauseAsyncProcessing();
}

void SynthesizerEntity::ResumeWorkers() {
  if (synthesizer_) synthesizer_->ResumeAsyncProcessing();
}

void SynthesizerEntity::PrefetchPlayPosition() {
  if (!realtime_ || given_excitation_ || !synthesizer_) return;
  try {
    PrefetchAt(played_end_);
  } catch (...) {
    // Nothing is made ahead: the next block meets the failure in its own render.
  }
}

bool SynthesizerEntity::Prefetch(double seconds) {
  Synthesizer();  // throws while empty
  if (seconds < 0) return false;
  return PrefetchAt(TruncateToCount(seconds * static_cast<double>(resampler_->GetSamplingFrequency()) + 0.5));
}

bool SynthesizerEntity::PrefetchAt(std::uint64_t sample) {
  ISynthesizer& synthesizer = Synthesizer();
  // The same frame a render from the sample seeks to.
  if (synthesizer.RealtimeSpeedControl()) sample -= sample % resampler_->GetFramePeriod();
  if (sample > static_cast<std::uint64_t>(INT_MAX) ||
      resampler_->Seek(static_cast<int>(sample), std::ios_base::beg) != sample)
    return false;
  // The converter seeks the synthesizer only when it reads: the frame it will read is sought now.
  const std::uint64_t frame = converter_->GetPosition() / synthesizer.GetFramePeriod();
  if (frame > static_cast<std::uint64_t>(INT_MAX) || synthesizer.Seek(static_cast<int>(frame), std::ios_base::beg) != frame)
    return false;
  synthesizer.Prefetch();
  return true;
}

bool SynthesizerEntity::IsPrefetched() { return Synthesizer().IsPrefetched(); }

bool SynthesizerEntity::Synthesize(const Condition& condition, INotifier& notifier) {
  ISynthesizer& synthesizer = Synthesizer();
  const double rate = static_cast<double>(resampler_->GetSamplingFrequency());
  std::uint64_t begin = condition.GetBeginTime() >= 0 ? TruncateToCount(condition.GetBeginTime() * rate + 0.5) : 0;
  std::uint64_t end = condition.GetEndTime() >= 0 ? TruncateToCount(condition.GetEndTime() * rate + 0.5)
                                                  : std::numeric_limits<std::uint64_t>::max();
  synthesizer.SetBlockFlag(condition.GetBlockFlag());
  resampler_->SetBlockFlag(condition.GetBlockFlag());
  const std::uint64_t period = resampler_->GetFramePeriod();
  if (synthesizer.RealtimeSpeedControl()) {
    begin -= begin % period;
    end -= end % period;
  }

  // Seeks take a 32-bit offset: a later begin would wrap to another place.
  if (begin > static_cast<std::uint64_t>(INT_MAX))
    throw std::out_of_range("SynthesizerEntity::Synthesize() Begin sample " + std::to_string(begin) +
                            " is beyond the seekable range.");
  const std::uint64_t position = resampler_->Seek(static_cast<int>(begin), std::ios_base::beg);
  if (position != begin)
    throw std::out_of_range("SynthesizerEntity::Synthesize() Seeking sample " + std::to_string(begin) +
                            " reached sample " + std::to_string(position) + ".");
  if (end <= begin) return true;

  const std::vector<double>* excitation = condition.GetExcitation();
  realtime_ = !condition.GetBlockFlag();
  given_excitation_ = excitation != nullptr;
  const bool holds = realtime_ && !given_excitation_;
  // The host's next block starts where this one ends, whatever the chain delivers.
  if (holds) {
    played_end_ = end != std::numeric_limits<std::uint64_t>::max() ? end : begin;
    played_block_ = played_end_ - begin;
  }
  {
    const std::unique_lock held = LockHeld();
    if (held.owns_lock() && (!holds || begin < held_begin_ || begin >= held_begin_ + HeldCount())) DropHeld();
  }
  std::vector<double>& block = block_;
  std::uint64_t pos = begin;
  std::uint64_t limit = period;
  std::uint64_t excitation_used = 0;
  while (pos < end) {
    const std::uint64_t count = std::min(end - pos, limit);
    std::uint64_t excitation_count = 0;
    block.resize(count);
    if (excitation != nullptr) {
      excitation_count = std::min(end - begin - excitation_used, limit);
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = excitation_used + i;
        block[i] = at < excitation->size() ? (*excitation)[at] : 0.0;
      }
    }
    unsigned long read = resampler_->Read(count, block.data(), excitation_count);
    if (holds) {
      FadeFromHeld(pos, read, block.data());
      // Short of more than the resampler's one sample: the held output fills in where it holds the samples.
      // Where it runs out but for the fade's samples, the chain is asked again for the rest of the block, and
      // only then are those taken.
      for (int turn = 0; turn < 2 && read + 1 < count; ++turn) {
        const bool last = turn == 1;
        if (!FillFromHeld(pos + read, count - read, block.data() + read, read, last) || read + 1 >= count || last)
          break;
        const unsigned long more = resampler_->Read(count - read, block.data() + read, 0);
        FadeFromHeld(pos + read, more, block.data() + read);
        read += more;
      }
    } else if (read + 1 < count) {
      FillFromHeld(pos + read, count - read, block.data() + read, read, true);
    }
    if (read == 0) return true;
    block.resize(read);
    const unsigned long accepted = notifier.Synthesized(block);
    if (accepted == 0) return false;
    // The resampler may deliver one sample fewer than asked; anything shorter is the end.
    if (read == count) {
      limit = std::min<std::uint64_t>(accepted, MAX_BLOCK_SAMPLES);
    } else if (read + 1 == count) {
      limit = std::min<std::uint64_t>(accepted, MAX_BLOCK_SAMPLES) + 1;
    } else {
      return true;
    }
    pos += read;
    excitation_used += excitation_count;
  }
  return true;
}

bool SynthesizerEntity::FillFromHeld(std::uint64_t first, std::uint64_t count, double* destination,
                                     unsigned long& read, bool all) {
  const std::unique_lock held = LockHeld();
  const std::size_t held_count = HeldCount();
  if (!held.owns_lock() || first < held_begin_ || first >= held_begin_ + held_count) return false;
  const std::uint64_t from = first - held_begin_;
  const std::uint64_t playable = all ? held_count : held_count - std::min(held_fade_, held_count);
  const std::uint64_t taken = std::min<std::uint64_t>(count, std::max(playable, from) - from);
  std::copy_n(held_.begin() + static_cast<std::ptrdiff_t>(from), taken, destination);
  read += static_cast<unsigned long>(taken);
  if (taken > 0) {
    held_played_end_ = first + taken;
    fade_begin_ = NONE;
    playing_held_ = true;
  }
  // The chain goes on after the samples taken; where it cannot, nothing more is taken from it.
  const std::uint64_t next = first + taken;
  if (next > static_cast<std::uint64_t>(INT_MAX) || resampler_->Seek(static_cast<int>(next), std::ios_base::beg) != next)
    DropHeld();
  return true;
}

void SynthesizerEntity::FadeFromHeld(std::uint64_t first, std::size_t count, double* samples) {
  if (count == 0) return;
  const std::unique_lock held = LockHeld();
  if (!held.owns_lock()) return;
  playing_held_ = false;
  if (first == held_played_end_) fade_begin_ = first;
  held_played_end_ = NONE;
  if (fade_begin_ == NONE) return;
  const std::uint64_t fade_end = fade_begin_ + held_fade_;
  const std::uint64_t held_end = held_begin_ + HeldCount();
  // Only where the blocks go on from the fade's last sample and the held output holds theirs.
  if (first < fade_begin_ || first >= fade_end || first < held_begin_) {
    fade_begin_ = NONE;
    return;
  }
  const std::uint64_t last = std::min({first + count, fade_end, held_end});
  const double steps = static_cast<double>(held_fade_ + 1);
  for (std::uint64_t at = first; at < last; ++at) {
    // A raised cosine: its slope is 0 at both ends, so that the fade's own corners add no high band.
    const double weight = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(at - fade_begin_ + 1) / steps);
    const double from = held_[static_cast<std::size_t>(at - held_begin_)];
    double& sample = samples[at - first];
    // Written so that equal samples stay exactly what they were.
    sample = from + weight * (sample - from);
  }
  if (last < first + count || last == fade_end) fade_begin_ = NONE;
}

std::size_t SynthesizerEntity::HeldCount() const { return held_count_.load(std::memory_order_acquire); }

void SynthesizerEntity::DropHeld() {
  held_count_.store(0, std::memory_order_release);
  held_played_end_ = NONE;
  fade_begin_ = NONE;
  playing_held_ = false;
}

std::unique_lock<std::mutex> SynthesizerEntity::LockHeld() {
  if (!realtime_) return std::unique_lock(held_mutex_);
  return std::unique_lock(held_mutex_, std::try_to_lock);
}

bool SynthesizerEntity::SetSamplingFrequency(unsigned long rate) {
  if (Synthesizer().RealtimeSpeedControl()) return false;
  {
    const std::lock_guard held(held_mutex_);
    DropHeld();
  }
  const bool set = resampler_->SetSamplingFrequency(rate);
  output_rate_ = resampler_->GetSamplingFrequency();
  ReserveBlocks();
  return set;
}

void SynthesizerEntity::ReserveBlocks() {
  // The render loop reads at most a frame period more than a block, the resampler's sample included.
  const std::uint64_t longest = RESERVED_BLOCK_SAMPLES + resampler_->GetFramePeriod() + 1;
  block_.reserve(longest);
  resampler_->Reserve(static_cast<unsigned long>(longest));
}

unsigned long SynthesizerEntity::GetSamplingFrequency() const {
  if (!resampler_) throw std::logic_error("Resampler is not initialized.");
  return resampler_->GetSamplingFrequency();
}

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
  return Synthesizer().GetFrameParameters(type, values, begin_seconds, end_seconds, generate);
}

}  // namespace dwsinger2
