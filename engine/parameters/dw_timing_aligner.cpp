/*
 * Turns the onsets and ends fixed in a label into end frames for the last states of phoneme
 * blocks. Open splits the phonemes into blocks, and DecideTiming settles their limits from left to
 * right, because a shifted onset is bounded by the decided begin of the block before. Neighbouring
 * blocks share one boundary, which is written to both. Decided values stay in the blocks until
 * they are released, so later calls reuse them.
 */
#include "engine/parameters/dw_timing_aligner.h"

#include <algorithm>
#include <cmath>
#include <ios>
#include <limits>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

TimingAligner::TimingAligner(std::size_t S, std::size_t minimumFramesPerPhoneme,
                             IRandomAccessParameter<double>* realignment)
    : states_(S), minimum_frames_per_phoneme_(minimumFramesPerPhoneme), realignment_(realignment) {}

bool TimingAligner::SetMaxDurationRate(double rate) {
  // Written as a negation so that NaN is refused as well.
  if (!(rate >= 0)) return false;
  max_duration_rate_ = rate;
  return true;
}

void TimingAligner::Forget() {
  ReleaseCache();
  blocks_.clear();
  label_ = nullptr;
}

bool TimingAligner::Open(const ILabelWithTime& label) {
  if (label_ != nullptr) Forget();
  if (realignment_ != nullptr && !realignment_->Open(label)) return false;
  // Set only once the realignment stream is open, so a failed Open leaves the aligner closed and
  // DecideTiming throws.
  label_ = &label;
  const std::size_t phonemes = label.GetNumPhonemes();
  if (phonemes == 0) return true;

  blocks_.push_back({.first_phoneme = 0, .begin_time = label.GetBeginTime(0)});
  for (std::size_t i = 0; i < phonemes; ++i) {
    // Only a positive time counts as fixed. With 8 phonemes and onsets at phonemes 3 and 5, the
    // blocks cover phonemes 0 to 2, 3 to 4 and 5 to 7.
    if (i > 0 && label.GetBeginTime(i) > 0) {
      blocks_.back().end_phoneme = i;
      blocks_.push_back({.first_phoneme = i, .begin_time = label.GetBeginTime(i)});
    }
    if (i + 1 == phonemes || label.GetEndTime(i) > 0) {
      blocks_.back().end_phoneme = i + 1;
      blocks_.back().end_time = label.GetEndTime(i);
    }
  }
  return true;
}

void TimingAligner::Close() {
  Forget();
  if (realignment_ != nullptr) realignment_->Close();
}

// Keeps the blocks themselves, so the next DecideTiming can work them out again without reopening
// the label.
void TimingAligner::ReleaseCache() {
  for (TimingBlock& block : blocks_) {
    block.decided_begin = -1;
    block.decided_end = -1;
  }
}

double TimingAligner::ApplyDifference(std::size_t phoneme, double time) {
  // Seek takes an int, so a larger index is treated as a failed seek instead of being cut by the
  // cast.
  const bool seekable = phoneme <= static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (!seekable || realignment_->Seek(static_cast<int>(phoneme), std::ios_base::beg) != phoneme)
    throw SynthesizerException("TimingAligner::ApplyDifference() Failed to seek realignment model parameters.");
  double vector[2] = {0, 0};
  VectorParameterWrapper<double> out(vector, 2);
  if (realignment_->Read(1, out) != 1)
    throw SynthesizerException("TimingAligner::Read() Failed to read realignment model parameters.");
  // The clamp matters beyond the range of frames: a negative begin would read as undecided.
  return std::max(0.0, time + vector[0]);
}

double TimingAligner::MinimumLength(const TimingBlock& block) const {
  return static_cast<double>((block.end_phoneme - block.first_phoneme) * minimum_frames_per_phoneme_);
}

// For a block decided to begin at 100 with a minimum of 10 frames, an onset of 105 becomes 110.
// With rate 1.5 and a score length of 40, the longest length is 60, so an onset of 170 becomes
// 160.
double TimingAligner::LimitedBegin(const TimingBlock& block, double onset) const {
  const double shortest = MinimumLength(block);
  if (block.decided_begin >= 0 && block.decided_begin + shortest > onset) return block.decided_begin + shortest;
  if (max_duration_rate_ > 0) {
    // Taking the larger value keeps the upper limit from falling below the minimum length.
    const double longest = std::max(max_duration_rate_ * (block.end_time - block.begin_time), shortest);
    if (onset - block.decided_begin > longest) return block.decided_begin + longest;
  }
  return onset;
}

void TimingAligner::ConvertBlockTime(std::size_t k) {
  TimingBlock& block = blocks_[k];
  if (block.decided_begin < 0) {
    if (k == 0 || realignment_ == nullptr) {
      block.decided_begin = block.begin_time;
    } else {
      block.decided_begin = LimitedBegin(blocks_[k - 1], ApplyDifference(block.first_phoneme, block.begin_time));
    }
    if (k > 0) blocks_[k - 1].decided_end = block.decided_begin;
  }
  if (block.decided_end >= 0) return;
  // The last block has no following onset to shift, so it keeps its score end unless its begin
  // moved too close: begin 96, end 100 and minimum 10 give 106.
  if (k + 1 == blocks_.size()) {
    block.decided_end = block.end_time;
    const double shortest = MinimumLength(block);
    if (k > 0 && block.decided_begin >= 0 && block.decided_begin + shortest > block.end_time)
      block.decided_end = block.decided_begin + shortest;
    return;
  }
  TimingBlock& next = blocks_[k + 1];
  if (realignment_ == nullptr) {
    next.decided_begin = next.begin_time;
  } else {
    next.decided_begin = LimitedBegin(block, ApplyDifference(next.first_phoneme, next.begin_time));
  }
  // Both sides of the boundary are now decided, so the call for the next block skips its begin.
  block.decided_end = next.decided_begin;
}

bool TimingAligner::DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) {
  if (label_ == nullptr) throw SynthesizerException("TiomingAligner::Read() Timing realigner is not opened.");
  out.assign(count, IDurationDecider::NOT_SPECIFIED);
  const std::size_t end = first + count;
  // Starts at block 0 whatever `first` is, since each begin builds on the one before.
  for (std::size_t k = 0; k < blocks_.size() && states_ * blocks_[k].first_phoneme <= end; ++k) ConvertBlockTime(k);
  for (const TimingBlock& block : blocks_) {
    // With 5 states per phoneme, a block ending before phoneme 2 reports at state 9; its other
    // states stay open.
    const std::size_t last_state = states_ * block.end_phoneme - 1;
    if (last_state < first) continue;
    if (last_state >= end) break;
    out[last_state - first] =
        block.decided_end < 0 ? IDurationDecider::NOT_SPECIFIED : static_cast<unsigned long>(std::floor(block.decided_end + 0.5));
  }
  return true;
}

}  // namespace dwsinger2
