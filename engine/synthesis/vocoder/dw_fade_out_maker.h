#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Ramps the signal down to silence over the last N frames before the end of the phoneme timing, so
// that a song ends without a click. Positions and seeks are the upstream's. Owns nothing.
class FadeOutMaker : public IRandomAccessParameter<double> {
 public:
  FadeOutMaker(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& timing, unsigned long fade_frames);

  // Keeps the label only when the upstream opened.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  // Frames of timing from `frame` to the end, or -1 as soon as they exceed the fade length.
  std::int64_t GetNumFollowingFrames(std::size_t frame);

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& timing_;
  std::uint64_t fade_frames_;
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
