#pragma once

#include <cstddef>
#include <functional>

namespace dwtest {

// Counts the calls of the global operator new (replaced by this unit) made on the calling thread
// while the counter lives, and the bytes they asked for. Linking a test that uses it replaces
// operator new for the whole executable.
class AllocationCounter {
 public:
  AllocationCounter();

  std::size_t Calls() const;
  std::size_t Bytes() const;
  // Counts from now on.
  void Reset();

 private:
  std::size_t start_calls_;
  std::size_t start_bytes_;
};

// While it lives, runs `hook` at each allocation the calling thread makes, except those the hook makes itself: a
// test stops the thread there to see what it holds.
class AllocationHook {
 public:
  explicit AllocationHook(std::function<void()> hook);
  ~AllocationHook();
  AllocationHook(const AllocationHook&) = delete;
  AllocationHook& operator=(const AllocationHook&) = delete;

 private:
  std::function<void()> hook_;
  std::function<void()>* previous_;
};

// Runs `block` on a thread of its own, as a host's audio thread would, and returns how many allocations it made
// there.
std::size_t AllocationsOnAudioThread(const std::function<void()>& block);

}  // namespace dwtest
