#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_timing_decider_interfaces.h"

namespace dwsinger2 {

// Turns the state lengths of a duration decider into state end boundaries: with start offset o
// and lengths d0, d1, … the boundaries are o + d0, o + d0 + d1, …. Its owner sets the target
// length and the offset before each DecideTiming.
class ConverterFromDurationToTime : public ITimingDecider {
 public:
  // The decider is not owned.
  explicit ConverterFromDurationToTime(IDurationDecider& decider) : decider_(decider) {}
  ~ConverterFromDurationToTime() override = default;

  // Resets target and offset, then opens the decider.
  bool Open(const ILabelWithTime& label) override;
  // Resets target and offset, then closes the decider.
  void Close() override;
  // False when the decider fails; out is empty for count 0 or when the decider gives nothing.
  bool DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) override;

  // The frames the next run must last, or IDurationDecider::NOT_SPECIFIED.
  void SetTargetLength(std::size_t frames) { target_ = frames; }
  // The frame at which the next run starts.
  void SetStartOffset(std::size_t frame) { offset_ = frame; }

 private:
  void Reset();

  IDurationDecider& decider_;
  std::size_t target_ = IDurationDecider::NOT_SPECIFIED;
  std::size_t offset_ = 0;
};

}  // namespace dwsinger2
