#pragma once

#include "engine/parameters/dw_timing_manager_core.h"

namespace dwsinger2 {

// Per-frame timing records for a graph driven by one thread: records are generated from the
// upstream's state boundaries one phoneme at a time, the first time a frame or a length of that
// phoneme is asked for, and keep their addresses until the manager is destroyed.
class TimingManager final : public detail::TimingManagerCore<detail::NoLock> {
 public:
  using TimingManagerCore::TimingManagerCore;
};

}  // namespace dwsinger2
