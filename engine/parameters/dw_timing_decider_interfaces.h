#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Decides whole-frame lengths for a run of HMM states. States are numbered across the utterance:
// state j of phoneme p is p × S + j.
class IDurationDecider : public IParameterOpener {
 public:
  // A run without a target length, or a boundary left open.
  static constexpr std::size_t NOT_SPECIFIED = std::numeric_limits<std::size_t>::max();

  // Lengths of states first .. first + count − 1 that sum to target (or, for NOT_SPECIFIED, to the
  // rounded sum of their means), written to out.
  virtual bool DecideDuration(std::size_t first, std::size_t count, std::size_t target,
                              std::vector<unsigned long>& out) = 0;
};

// Decides state boundaries: entry k of out is the end frame (exclusive) of state first + k, or
// IDurationDecider::NOT_SPECIFIED where this decider leaves it open.
class ITimingDecider : public IParameterOpener {
 public:
  virtual bool DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) = 0;
};

}  // namespace dwsinger2
