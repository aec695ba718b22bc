#pragma once

#include <cstddef>
#include <ios>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameters_with_side_buffer.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"

namespace dwsinger2 {

// Works on PDF vectors, one per HMM state: a single short unvoiced state between two voiced states
// takes the mean of their voiced weights. A state is short when it lasts fewer than 16 frames; it is
// voiced when its weight is at least the threshold (NaN is unvoiced). Neither the upstream nor the
// timing getters are owned.
class PdfVuvMedianFilter : public IRandomAccessParameter<double>, public IVuvThresholdSetter {
 public:
  static constexpr std::size_t SHORT_STATE_FRAMES = 16;

  // `frame_timing` gives the frames of each state; `pdf_timing` has one position per state.
  PdfVuvMedianFilter(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& frame_timing,
                     ITimingInfoGetter& pdf_timing, std::size_t vector_length, std::size_t weight_index);

  void SetVuvThreshold(double threshold) override { threshold_ = ClampVuvThreshold(threshold); }
  double GetVuvThreshold() const override { return threshold_; }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Forgets the label without closing the upstream.
  void CloseMyself() { label_ = nullptr; }
  // Reads one state more on each side where the read begins or ends with a short state, so that
  // the result does not depend on how the states are split into reads.
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  // Fills the short unvoiced states of positions [first, end), held in `buffer` from index 0. A
  // change is seen by the next position's test.
  void ApplyFilter(std::size_t first, std::size_t end, IParameters<double>& buffer);

  // Forgets the label, position 0, threshold 0.5.
  void Clear();

 private:
  // False for a position without a timing record.
  bool IsShortState(std::size_t position);
  bool IsVoiced(double weight) const { return weight >= threshold_; }

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& frame_timing_;
  ITimingInfoGetter& pdf_timing_;
  std::size_t vector_length_;
  std::size_t weight_index_;
  double threshold_ = DEFAULT_VUV_THRESHOLD;
  ParametersWithSideBuffer side_buffer_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
