/*
 * Routes the global operator new through two helpers that run the thread's hook, add to
 * thread-local tallies and then take memory from the C library. The tallies only grow: a counter
 * notes them at its start and reports the difference, so several counters can overlap on a thread.
 */
#include "tests/support/dw_allocation_counter.h"

#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

namespace {

// Per thread, so that allocations of other threads do not disturb a measurement.
constinit thread_local std::size_t t_calls = 0;
constinit thread_local std::size_t t_bytes = 0;
constinit thread_local std::function<void()>* t_hook = nullptr;
constinit thread_local bool t_in_hook = false;

void RunHook() {
  // A hook that allocates would otherwise call itself without end. Its own allocations skip the
  // hook but are still counted.
  if (t_hook == nullptr || t_in_hook) return;
  t_in_hook = true;
  (*t_hook)();
  t_in_hook = false;
}

void* Allocate(std::size_t size) {
  RunHook();
  ++t_calls;
  t_bytes += size;
  // malloc(0) may return null, which would look like a failure, so one byte is requested; the
  // tally still adds 0.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  RunHook();
  ++t_calls;
  t_bytes += size;
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc expects a multiple of the alignment: 40 bytes at alignment 32 become 64, while
  // the tally records 40.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

// free accepts blocks from both malloc and aligned_alloc, so every form of delete can be the same.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace dwtest {

AllocationCounter::AllocationCounter() { Reset(); }

std::size_t AllocationCounter::Calls() const { return t_calls - start_calls_; }

std::size_t AllocationCounter::Bytes() const { return t_bytes - start_bytes_; }

void AllocationCounter::Reset() {
  start_calls_ = t_calls;
  start_bytes_ = t_bytes;
}

// Hooks nest like a stack: each remembers the one before it, so they must be destroyed in reverse
// order on the thread that made them.
AllocationHook::AllocationHook(std::function<void()> hook) : hook_(std::move(hook)), previous_(t_hook) {
  t_hook = &hook_;
}

AllocationHook::~AllocationHook() { t_hook = previous_; }

std::size_t AllocationsOnAudioThread(const std::function<void()>& block) {
  std::size_t calls = 0;
  std::thread audio([&] {
    // Created inside the new thread because the tallies are per thread; what starting the thread
    // costs the caller is left out.
    const AllocationCounter counter;
    block();
    calls = counter.Calls();
  });
  audio.join();
  return calls;
}

}  // namespace dwtest
