#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_timing_info_getter.h"

namespace dwtest {

// Timing records laid out from per-phoneme state lengths: phoneme 0 starts at frame 0 and every
// state follows the one before. Frames past the last state give INVALID_TIMING_INFO.
class FakeTimingGetter : public dwsinger2::ITimingInfoGetter {
 public:
  explicit FakeTimingGetter(std::vector<std::vector<std::size_t>> state_lengths);

  const TimingInfo& GetTimingInfo(std::size_t position) override;
  // Throws std::out_of_range for a phoneme or state it does not have.
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override;

  std::size_t GetNumFrames() const { return records_.size(); }
  // Gives one position the invalid record (both lengths 0), as a timing generator does for a frame
  // it cannot decide. Throws std::out_of_range beyond the last frame.
  void Invalidate(std::size_t position) { records_.at(position) = TimingInfo{}; }

 private:
  std::vector<std::vector<std::size_t>> state_lengths_;
  std::vector<TimingInfo> records_;
};

}  // namespace dwtest
