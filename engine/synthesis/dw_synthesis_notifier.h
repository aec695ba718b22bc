#pragma once

#include <vector>

#include "engine/foundation/dw_status_code.h"

namespace dwsinger2 {

// Told when a synthesis starts and how it ended.
class ISynthesisBeginEndNotifier {
 public:
  virtual ~ISynthesisBeginEndNotifier() = default;
  virtual void Begin(unsigned long sampling_frequency) = 0;
  virtual void End(const StatusCode& status) = 0;
};

// Also receives the rendered blocks: doubles in 16-bit sample units at the output rate.
class ISynthesisNotifier : public ISynthesisBeginEndNotifier {
 public:
  // The samples accepted; 0 asks to stop.
  virtual unsigned long Synthesized(const std::vector<double>& block) = 0;
};

}  // namespace dwsinger2
