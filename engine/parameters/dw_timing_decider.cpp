/*
 * Produces the state boundaries of each phoneme by combining fixed boundaries with decided
 * durations. The first Read after Open or a cache release collects and repairs the fixed
 * boundaries of the whole utterance. Each Read then fills the open runs that its phonemes touch,
 * going from left to right because a run starts where the one before really ended. Results go into
 * the same cache as the fixed values, so a later Read takes them as fixed.
 */
#include "engine/parameters/dw_timing_decider.h"

#include <algorithm>
#include <string>

#include "engine/parameters/dw_calculate_new_position.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

namespace {

constexpr unsigned long NOT_SPECIFIED = IDurationDecider::NOT_SPECIFIED;

}  // namespace

TimingDecider::TimingDecider(IDurationDecider& decider, std::size_t S, bool allowSkippingStates,
                             ITimingDecider* overwriting)
    : converter_(decider), overwriting_(overwriting), states_(S), allow_skipping_states_(allowSkippingStates) {}

void TimingDecider::Forget() {
  cache_.clear();
  label_ = nullptr;
  position_ = 0;
}

bool TimingDecider::Open(const ILabelWithTime& label) {
  Forget();
  if (!converter_.Open(label)) return false;
  if (overwriting_ != nullptr && !overwriting_->Open(label)) return false;
  // Set last, so a failure above leaves the stream closed for Seek and Read.
  label_ = &label;
  return true;
}

void TimingDecider::Close() {
  Forget();
  converter_.Close();
  if (overwriting_ != nullptr) overwriting_->Close();
}

unsigned long TimingDecider::Seek(int offset, std::ios_base::seekdir direction) {
  if (label_ == nullptr) throw SynthesizerException("TimingDecider::Seek() Not opened.");
  // The phoneme count is not consulted here; Read answers a position past the end with 0.
  position_ = CalculateNewPosition(position_, offset, direction);
  return position_;
}

// `frame` carries the earliest possible end from state to state, also across open boundaries,
// which stay open. With 3 states and no skipping, a first phoneme fixed to end at 2 needs 1, 2, 3,
// so its end is raised to 3.
void TimingDecider::RepairCache(std::vector<unsigned long>& boundaries) const {
  const std::size_t phonemes = label_->GetNumPhonemes();
  unsigned long frame = 0;
  for (std::size_t p = 0; p < phonemes; ++p) {
    const bool silence = (p == 0 || p + 1 == phonemes) && silence_.IsSilence(*label_, p);
    const bool zero_allowed = allow_skipping_states_ || silence;
    const unsigned long phoneme_begin = frame;
    for (std::size_t j = 0; j < states_ && p * states_ + j < boundaries.size(); ++j) {
      unsigned long& boundary = boundaries[p * states_ + j];
      // Even where empty states are allowed, the last state must add a frame if the phoneme has
      // none so far.
      const bool whole_phoneme_empty = j + 1 == states_ && frame == phoneme_begin;
      const unsigned long need = zero_allowed && !whole_phoneme_empty ? frame : frame + 1;
      if (boundary == NOT_SPECIFIED) {
        frame = need;
      } else if (boundary < need) {
        boundary = need;
        frame = need;
      } else {
        frame = boundary;
      }
    }
  }
}

bool TimingDecider::DecideRun(std::size_t first, std::size_t end, std::size_t target) {
  converter_.SetStartOffset(cache_[first]);
  converter_.SetTargetLength(target);
  if (!converter_.DecideTiming(first, end - first, run_)) return false;
  // Entry `first` is the run's start, so the ends go one place further on. This also overwrites
  // the fixed boundary that closes the run.
  std::copy_n(run_.begin(), std::min(run_.size(), end - first), cache_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
  return true;
}

std::size_t TimingDecider::Read(std::size_t frames, IParameters<unsigned long>& out) {
  if (label_ == nullptr) throw SynthesizerException("TiomingAligner::Read() Timing realigner is not opened.");
  if (frames == 0) return 0;
  const std::size_t vector_length = out.GetParameterVectorLength();
  if (vector_length == 0) throw SynthesizerException("TimingDecider::Read() ParameterVectorLength is zero.");
  if (vector_length < states_ + 1) {
    throw SynthesizerException("TimingDecider::Read() ParameterVectorLength " + std::to_string(vector_length) +
                               " is shorter than the " + std::to_string(states_ + 1) + " boundaries of a phoneme.");
  }
  const std::size_t phonemes = label_->GetNumPhonemes();
  if (position_ >= phonemes) return 0;
  const std::size_t n = std::min(frames, phonemes - position_);
  const std::size_t total = phonemes * states_;

  if (cache_.empty()) {
    std::vector<unsigned long> fixed;
    if (overwriting_ != nullptr) {
      if (!overwriting_->DecideTiming(0, total, fixed))
        throw SynthesizerException("TimingDecider::Read() Failed to get parameters for overwriting.");
      RepairCache(fixed);
    }
    fixed.resize(total, NOT_SPECIFIED);
    // The leading 0 gives the first state a begin and guarantees that the backward search below
    // stops.
    fixed.insert(fixed.begin(), 0);
    cache_ = std::move(fixed);
  }

  // The read may start inside an open run, which has to be decided as a whole, so go back to the
  // last known boundary.
  std::size_t h = states_ * position_;
  while (cache_[h] == NOT_SPECIFIED) --h;
  const std::size_t e = states_ * (position_ + n);
  for (std::size_t i = h + 1; i <= total; ++i) {
    if (cache_[i] == NOT_SPECIFIED) continue;
    // A run whose fixed end lies before its start (the run before could not shrink) gets its
    // minimums, and its decided end replaces the fixed one.
    if (i > h + 1 || cache_[i] < cache_[h]) {
      // With boundaries 0, open, open, 12 the three states share a target of 12. If they end at 14
      // and the next fixed boundary is 13, the next target is 0.
      const std::size_t target = cache_[i] >= cache_[h] ? cache_[i] - cache_[h] : 0;
      if (!DecideRun(h, i, target)) return 0;
    }
    h = i;
    if (i >= e) break;
  }
  // No fixed boundary follows, so the rest of the utterance is decided at once without a target
  // length.
  if (cache_[e] == NOT_SPECIFIED && !DecideRun(h, total, NOT_SPECIFIED)) return 0;

  for (std::size_t k = 0; k < n; ++k) {
    const auto begin = cache_.begin() + static_cast<std::ptrdiff_t>(states_ * (position_ + k));
    // Neighbouring vectors overlap by one value: the last boundary of a phoneme is the first of
    // the next.
    std::copy(begin, begin + static_cast<std::ptrdiff_t>(states_ + 1), out.FrameParameterVector(k));
  }
  position_ += n;
  return n;
}

}  // namespace dwsinger2
