#pragma once

#include <mutex>

#include "engine/parameters/dw_timing_manager_core.h"

namespace dwsinger2 {

// The timing manager for graphs whose caches fill on worker threads: any number of threads may ask
// for records at once. The upstream is read under one lock, so it needs no locking of its own; a
// record is written once, under the frame lock, before any lookup can see it as valid, and is then
// read without a lock.
class ExclusiveTimingManager final : public detail::TimingManagerCore<std::mutex> {
 public:
  using TimingManagerCore::TimingManagerCore;
};

}  // namespace dwsinger2
