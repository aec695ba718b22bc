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
  // Messages posted to the message thread: JUCE's message queue wakes its loop by writing to a socket.
  std::size_t posts = 0;
  // Writes to files, pipes and terminals (a log line, a breadcrumb).
  std::size_t file_writes = 0;
  // Reads of regular files (a sound file decoded, a voice or setting loaded).
  std::size_t file_reads = 0;

  AudioThreadWork& operator+=(const AudioThreadWork& other) {
    allocations += other.allocations;
    blocking_locks += other.blocking_locks;
    posts += other.posts;
    file_writes += other.file_writes;
    file_reads += other.file_reads;
    return *this;
  }
};

// Runs `block` on a thread of its own, as a host's audio thread would, and returns how many allocations,
// blocking lock acquisitions, message posts, file writes and file reads it made there. Acquisitions of the mutexes at
// `uncounted` (locks that JUCE itself takes around a processor's callback, e.g. a juce::CriticalSection's address)
// are left out.
AudioThreadWork WorkOnAudioThread(const std::function<void()>& block, const std::vector<const void*>& uncounted = {});

}  // namespace dwtest
