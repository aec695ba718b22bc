#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_pattern_list.h"

namespace dwsinger2 {

// Softens the move into a phoneme sung under a slur, on a PDF sequence (one position per HMM state):
// the states between the central state of the phoneme before such a boundary and the central state
// of the phoneme after it all take one common PDF, the mean of the two central means and the larger
// of their variance entries. The slurred phonemes are those whose context matches the patterns.
// Nothing is owned.
class SlurSmootherForNotMsdStream : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
 public:
  // The PDF vectors hold 2 · vector_length · windows values; the smoothed means and variances are
  // read and written at the two offsets.
  SlurSmootherForNotMsdStream(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing,
                              const LabelPatternList& patterns, std::size_t vector_length, std::size_t windows,
                              std::size_t mean_offset, std::size_t variance_offset);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Forgets the label without closing the upstream.
  void CloseMyself();
  // Ends before the first phoneme without a timing record; answers 0 when the upstream cannot supply
  // the positions the read needs.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  // Also forgets the smoothed PDF of the current boundary, which derives from the cached one.
  void ReleaseCache() override;

 private:
  // The positions sharing one decision: those strictly between `first` and `last`.
  struct Range {
    long first = -1;
    long last = -1;
    bool smoothed = false;
  };

  void Reset();
  // The range that position i (with a valid record, phoneme in the label) belongs to.
  Range RangeOf(std::size_t i, std::size_t read_end);
  // Whether the phoneme starting at `start` has a valid record and lies in the label.
  bool HasPhonemeAt(std::size_t start);
  void ComputeSmoothed(const Range& range);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  const LabelPatternList& patterns_;
  ParameterCache<double> cache_;
  std::size_t mean_offset_;
  std::size_t variance_offset_;
  std::size_t dimensions_;  // D: values per mean block
  std::vector<double> smoothed_means_;
  std::vector<double> smoothed_variances_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  Range range_;
};

}  // namespace dwsinger2
