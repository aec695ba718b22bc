#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"

namespace dwsinger2 {

// Fixes the boundaries the score dictates: the phonemes are grouped into blocks, one per fixed
// onset of the label, and each block's end is reported at its last state. With a realignment
// stream each onset after the first is shifted by the predicted difference, never closer to the
// block before than that block's minimum length and, with a maximum duration rate, never further
// than the rate times its score length.
class TimingAligner : public ITimingDecider, public IParameterCacheReleaser {
 public:
  // Frames from the label; −1 where there is none or nothing is decided yet.
  struct TimingBlock {
    std::size_t first_phoneme = 0;
    std::size_t end_phoneme = 0;  // exclusive
    double begin_time = -1;
    double end_time = -1;
    double decided_begin = -1;
    double decided_end = -1;
  };

  // realignment (may be null; not owned): per phoneme the onset difference in frames, then one
  // value this aligner does not read.
  TimingAligner(std::size_t S, std::size_t minimumFramesPerPhoneme, IRandomAccessParameter<double>* realignment);
  ~TimingAligner() override = default;

  // False, keeping the rate, for a rate below 0; 0 switches the limit off.
  bool SetMaxDurationRate(double rate);
  void Clear() { max_duration_rate_ = 0; }

  // Builds the blocks; false when the realignment stream fails to open.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Forgets every decided begin and end.
  void ReleaseCache() override;
  // Throws SynthesizerException when closed or when the realignment stream fails.
  bool DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) override;

 private:
  void Forget();
  double ApplyDifference(std::size_t phoneme, double time);
  double MinimumLength(const TimingBlock& block) const;
  // The begin of the block after `block`: the shifted onset, kept between the block's minimum and
  // its longest length.
  double LimitedBegin(const TimingBlock& block, double onset) const;
  void ConvertBlockTime(std::size_t k);

  std::size_t states_;
  std::size_t minimum_frames_per_phoneme_;
  IRandomAccessParameter<double>* realignment_;
  double max_duration_rate_ = 0;
  const ILabelWithTime* label_ = nullptr;
  std::vector<TimingBlock> blocks_;
};

}  // namespace dwsinger2
