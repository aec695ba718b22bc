#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameters_with_side_buffer.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"

namespace dwsinger2 {

// Replaces the voiced weight of every frame by 0 or 1, the majority decision of a window of frames
// around it, so that isolated voicing flips disappear. A frame is voiced when its weight is at least
// the threshold (NaN is unvoiced); a tie keeps the frame's own decision. The upstream is not owned.
class VuvMedianFilter : public IRandomAccessParameter<double>, public IVuvThresholdSetter {
 public:
  VuvMedianFilter(IRandomAccessParameter<double>& upstream, std::size_t vector_length, std::size_t weight_index);

  // The window: size 0 is the frame alone; an odd size is centred; an even size has one frame more
  // before the frame than after it.
  void SetFilterSize(std::size_t size);
  std::size_t GetLeftHalfWidth() const { return left_; }
  std::size_t GetRightHalfWidth() const { return right_; }

  void SetVuvThreshold(double threshold) override { threshold_ = ClampVuvThreshold(threshold); }
  double GetVuvThreshold() const override { return threshold_; }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Position 0 without closing the upstream.
  void CloseMyself() { position_ = 0; }
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }

  // Position 0, threshold 0.5, window of the frame alone.
  void Clear();

 private:
  bool IsVoiced(const IParameters<double>& frames, std::size_t frame) const;

  IRandomAccessParameter<double>& upstream_;
  std::size_t vector_length_;
  std::size_t weight_index_;
  double threshold_ = DEFAULT_VUV_THRESHOLD;
  std::size_t left_ = 0;
  std::size_t right_ = 0;
  ParametersWithSideBuffer side_buffer_;
  std::vector<double> decisions_;
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
