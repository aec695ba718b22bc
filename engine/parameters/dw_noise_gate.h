#pragma once

#include <cstddef>
#include <ios>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

class LabelAnalyzer;

// Pulls a C0 (log gain) stream down to a floor in silences, in the unknown phoneme "xx" of a lyric the voice
// cannot read, and in quiet pauses, with 20-frame ramps out of and into voiced phonemes. Each read looks at most 20 frames into a silence on either side.
class NoiseGate : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  static constexpr double FLOOR = -3.0;
  static constexpr std::size_t RAMP_FRAMES = 20;

  // The phoneme names come from the labels' field between "-" and "+". Nothing is owned.
  NoiseGate(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, const LabelAnalyzer& analyzer,
            double threshold);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws SynthesizerException for frames of another vector length than 1.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }
  void ReleaseCache() override { cache_.ReleaseCache(); }

 private:
  void Reset();
  // True for "sil", "xx" and "pau"; false for any other phoneme and for frames without a timing record.
  bool IsSilence(const ITimingInfoGetter::TimingInfo& info) const;
  const std::string& PhonemeName(const ITimingInfoGetter::TimingInfo& info) const;
  std::size_t GetBeginPosition();
  std::size_t GetEndPosition(std::size_t count);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  LabelContextExtractor phoneme_;
  double threshold_;
  ParameterCache<double> cache_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  std::vector<double> values_;
  std::vector<double> gains_;
};

}  // namespace dwsinger2
