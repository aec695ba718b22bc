#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace dwtest {

// Counts the blocking mutex acquisitions (pthread_mutex_lock, replaced by this unit with the try-lock and unlock;
// try-locks and a recursive mutex's locking by its holder are not counted) and condition-variable wakes, which may
// wait as well, made on the calling thread while the counter lives. Every std::mutex, juce::CriticalSection and pthread mutex
// of the executable locks through it.
class BlockingLockCounter {
 public:
  BlockingLockCounter();

  std::size_t Calls() const;

 private:
  std::size_t start_;
};

// What one block did on the audio thread.
struct AudioThreadWork {
  std::size_t allocations = 0;
  std::size_t blocking_locks = 0;
};

// Runs `block` on a thread of its own, as a host's audio thread would, and returns how many allocations and
// blocking lock acquisitions it made there. Acquisitions of the mutexes at `uncounted` (locks that JUCE itself
// takes around a processor's callback, e.g. a juce::CriticalSection's address) are left out.
AudioThreadWork WorkOnAudioThread(const std::function<void()>& block, const std::vector<const void*>& uncounted = {});

}  // namespace dwtest
