#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_past_parameter_cache.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// Pulls log F0 towards its note's pitch frame by frame under a weight stream: weight 0 leaves a
// frame, 1 sets it to the note's pitch, and a weight between pulls it the more, the flatter the
// pitch is over the 20 frames on either side. Neither stream nor the timing getter is owned.
class TunelessController : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  static constexpr std::size_t CONTEXT_FRAMES = 20;
  static constexpr double DEFAULT_VARIANCE_FLOOR = 0.0001;
  static constexpr double MIN_VARIANCE_FLOOR = 0.0000001;

  TunelessController(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& weight,
                     ITimingInfoGetter& timing, const LabelContextExtractor& tone, std::size_t vector_length,
                     std::size_t dimension);

  // False for a negative floor; otherwise stores it clamped to [0.0000001, 1].
  bool SetVarianceFloor(double floor);
  double GetVarianceFloor() const { return variance_floor_; }

  // Opens the weight stream, then log F0; closes both when either refuses.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  void ReleaseCache() override { cache_.ReleaseCache(); }
  // Throws SynthesizerException without a tone field, for frames too narrow for the dimension and
  // when the weight stream cannot follow.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return cache_.Seek(offset, direction); }
  std::size_t GetPosition() override { return cache_.GetPosition(); }

  // Forgets the label, empties the buffers, variance floor back to its default.
  void Clear();

 private:
  void Reset();
  // The tuned value of one frame at `t` in the window, whose statistics span [first, end).
  double Tune(std::size_t t, std::size_t first, std::size_t end, double target, double weight) const;

  PastParameterCache<double> cache_;  // reads log F0; keeps nothing between reads
  IRandomAccessParameter<double>& weight_;
  ITimingInfoGetter& timing_;
  LabelContextExtractor tone_;
  std::size_t vector_length_;
  std::size_t dimension_;
  double variance_floor_ = DEFAULT_VARIANCE_FLOOR;
  const ILabelWithTime* label_ = nullptr;
  GeneratedParameters<double> window_;  // log F0 as read, with context on both sides
  std::vector<double> weights_;
};

}  // namespace dwsinger2
