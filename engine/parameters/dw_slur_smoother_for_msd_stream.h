#pragma once

#include <cstddef>
#include <ios>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_pattern_list.h"

namespace dwsinger2 {

// Softens the move into a phoneme sung under a slur on a multi-space PDF sequence (one position per
// HMM state): the last state of a phoneme of at least three states, before a phoneme whose context
// matches the patterns, takes the mean halfway to the next state's and a quarter of its variance
// entry; its voiced weight stays. Nothing is owned.
class SlurSmootherForMsdStream : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  // The PDF vectors hold 2 · vector_length · windows + 1 values; means, variances and the voiced
  // weight lie at the given offset and index.
  SlurSmootherForMsdStream(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                           const LabelPatternList& patterns, std::size_t vector_length, std::size_t windows,
                           std::size_t mean_offset, std::size_t variance_offset, std::size_t weight_index);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Forgets the label without closing the upstream.
  void CloseMyself();
  // Stops at a position without a timing record or that the upstream cannot supply.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  void ReleaseCache() override { cache_.ReleaseCache(); }

 private:
  void Reset();
  // Whether the record's position is the last state before a slurred phoneme.
  bool IsSmoothingPoint(const ITimingInfoGetter::TimingInfo& record) const;

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  const LabelPatternList& patterns_;
  ParameterCache<double> cache_;
  std::size_t mean_offset_;
  std::size_t variance_offset_;
  std::size_t weight_index_;
  std::size_t dimensions_;  // D: values per mean block
  std::size_t vector_length_;  // 2D + 1
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
