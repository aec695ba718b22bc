#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// A frame counter over the timing of the opened utterance: Read advances through the frames that
// exist and writes no values. The timing getter is not owned.
template <typename T>
class PositionController : public IRandomAccessParameter<T> {
 public:
  explicit PositionController(ITimingInfoGetter& timing) : timing_(timing) {}

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // out is not touched; returns the frames advanced, fewer than asked where the utterance ends.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  ITimingInfoGetter& timing_;
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
};

extern template class PositionController<double>;

}  // namespace dwsinger2
