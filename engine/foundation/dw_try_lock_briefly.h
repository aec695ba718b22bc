#pragma once

#include <mutex>

namespace dwsinger2 {

// For a real-time caller that never waits: tries the lock a bounded number of times, pausing the processor between
// tries. A lock whose holders keep it only for a few instructions at a time is then seldom found taken, where a
// single try fails whenever it meets one of them.
template <typename Lock>
bool TryLockBriefly(Lock& lock) {
  constexpr int TRIES = 64;
  for (int i = 0; i < TRIES; ++i) {
    if (lock.try_lock()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return false;
}

}  // namespace dwsinger2
