#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_timing_decider_interfaces.h"

namespace dwsinger2 {

// Lays the user's forced state boundaries over an inner decider's boundaries: a forced boundary
// wins, and where none is forced the inner decider's value (or nothing) stays.
class TimingOverwriter : public ITimingDecider {
 public:
  // The inner decider may be null; it is not owned.
  explicit TimingOverwriter(ITimingDecider* inner) : inner_(inner) {}
  ~TimingOverwriter() override = default;

  // Empties the forced list (it must be set again after every Open), then opens the inner decider.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws std::logic_error when the inner decider gives more boundaries than asked for.
  bool DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) override;

  // Entry k: the forced end frame of global state k, or IDurationDecider::NOT_SPECIFIED.
  void SetSubstitutionParameters(const std::vector<unsigned long>& parameters) { substitutions_ = parameters; }
  // Whether the list differs from the forced one in length or any entry.
  bool IsParameterUpdated(const std::vector<unsigned long>& parameters) const { return parameters != substitutions_; }

 private:
  ITimingDecider* inner_;
  std::vector<unsigned long> substitutions_;
};

}  // namespace dwsinger2
