#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_timing_decider_interfaces.h"

namespace dwtest {

// Answers every decision with fixed boundaries, or fails on request.
class FixedTimingDecider : public dwsinger2::ITimingDecider {
 public:
  bool Open(const dwsinger2::ILabelWithTime&) override { return open_answer; }
  void Close() override { ++closes; }
  bool DecideTiming(std::size_t, std::size_t, std::vector<unsigned long>& out) override {
    out = boundaries;
    return answer;
  }

  std::vector<unsigned long> boundaries;
  bool answer = true;
  bool open_answer = true;
  int closes = 0;
};

}  // namespace dwtest
