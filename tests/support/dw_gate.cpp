/*
 * A one-way latch: Open sets the flag under the mutex and wakes all waiters, and Wait's predicate
 * absorbs spurious wake-ups.
 */
#include "tests/support/dw_gate.h"

namespace dwtest {

void Gate::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

void Gate::Wait() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this] { return open_; });
}

bool Gate::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace dwtest
