#include "tests/support/dw_lock_counter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/dw_allocation_counter.h"

namespace {

constexpr std::size_t MAX_HELD = 64;

// Per thread, so that the locks of other threads do not disturb a measurement.
constinit thread_local std::size_t t_locks = 0;
// The mutexes whose acquisitions this thread leaves out.
constinit thread_local const std::vector<const void*>* t_uncounted = nullptr;
// The mutexes this thread holds, once per hold: locking a recursive mutex it holds already never waits.
constinit thread_local const pthread_mutex_t* t_held[MAX_HELD] = {};
constinit thread_local std::size_t t_held_count = 0;

bool Holds(const pthread_mutex_t* mutex) {
  for (std::size_t i = 0; i < t_held_count; ++i)
    if (t_held[i] == mutex) return true;
  return false;
}

void NoteHeld(const pthread_mutex_t* mutex) {
  if (t_held_count < MAX_HELD) t_held[t_held_count++] = mutex;
}

void NoteReleased(const pthread_mutex_t* mutex) {
  for (std::size_t i = t_held_count; i > 0; --i) {
    if (t_held[i - 1] != mutex) continue;
    t_held[i - 1] = t_held[--t_held_count];
    return;
  }
}

bool Counted(const pthread_mutex_t* mutex) {
  if (Holds(mutex)) return false;
  if (t_uncounted == nullptr) return true;
  for (const void* uncounted : *t_uncounted)
    if (uncounted == mutex) return false;
  return true;
}

// The C library's own function, found once without a static guard (whose wait could lock a mutex itself).
template <typename Function>
Function Next(std::atomic<Function>& next, const char* name) {
  Function found = next.load(std::memory_order_acquire);
  if (found == nullptr) {
    found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    next.store(found, std::memory_order_release);
  }
  return found;
}

using MutexFunction = int (*)(pthread_mutex_t*);
std::atomic<MutexFunction> g_lock{nullptr};
std::atomic<MutexFunction> g_try_lock{nullptr};
std::atomic<MutexFunction> g_unlock{nullptr};

}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  if (Counted(mutex)) ++t_locks;
  const int result = Next(g_lock, "pthread_mutex_lock")(mutex);
  if (result == 0) NoteHeld(mutex);
  return result;
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
  const int result = Next(g_try_lock, "pthread_mutex_trylock")(mutex);
  if (result == 0) NoteHeld(mutex);
  return result;
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t* mutex) noexcept {
  NoteReleased(mutex);
  return Next(g_unlock, "pthread_mutex_unlock")(mutex);
}

// Waking a condition variable's waiters can wait too: the C library takes the variable's own lock and may wait
// for earlier waiters to leave before it signals. Every std::condition_variable wakes through these.
namespace {
using ConditionFunction = int (*)(pthread_cond_t*);
std::atomic<ConditionFunction> g_signal{nullptr};
std::atomic<ConditionFunction> g_broadcast{nullptr};
}  // namespace

extern "C" int pthread_cond_signal(pthread_cond_t* condition) noexcept {
  ++t_locks;
  return Next(g_signal, "pthread_cond_signal")(condition);
}

extern "C" int pthread_cond_broadcast(pthread_cond_t* condition) noexcept {
  ++t_locks;
  return Next(g_broadcast, "pthread_cond_broadcast")(condition);
}

// Every write(2) of the executable and of the libraries it loads; counted on a measured audio thread, sorted by
// what the descriptor is.
namespace {
constinit thread_local bool t_measured = false;
constinit thread_local std::size_t t_socket_writes = 0;
constinit thread_local std::size_t t_file_writes = 0;
using WriteFunction = ssize_t (*)(int, const void*, size_t);
std::atomic<WriteFunction> g_write{nullptr};
}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
  if (t_measured) {
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode)) {
      ++t_socket_writes;
    } else {
      ++t_file_writes;
    }
  }
  return Next(g_write, "write")(descriptor, bytes, count);
}

// Every read(2) and pread(2) of a regular file; counted on a measured audio thread. Pipes, sockets and devices
// are left out: only a file's read can wait for the disk.
namespace {
constinit thread_local std::size_t t_file_reads = 0;
using ReadFunction = ssize_t (*)(int, void*, size_t);
using PositionedReadFunction = ssize_t (*)(int, void*, size_t, off_t);
using PositionedRead64Function = ssize_t (*)(int, void*, size_t, off64_t);
std::atomic<ReadFunction> g_read{nullptr};
std::atomic<PositionedReadFunction> g_pread{nullptr};
std::atomic<PositionedRead64Function> g_pread64{nullptr};

void NoteRead(int descriptor) {
  if (!t_measured) return;
  struct stat status {};
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) ++t_file_reads;
}
}  // namespace

extern "C" ssize_t read(int descriptor, void* bytes, size_t count) {
  NoteRead(descriptor);
  return Next(g_read, "read")(descriptor, bytes, count);
}

extern "C" ssize_t pread(int descriptor, void* bytes, size_t count, off_t offset) {
  NoteRead(descriptor);
  return Next(g_pread, "pread")(descriptor, bytes, count, offset);
}

extern "C" ssize_t pread64(int descriptor, void* bytes, size_t count, off64_t offset) {
  NoteRead(descriptor);
  return Next(g_pread64, "pread64")(descriptor, bytes, count, offset);
}

namespace dwtest {

BlockingLockCounter::BlockingLockCounter() : start_(t_locks) {}

std::size_t BlockingLockCounter::Calls() const { return t_locks - start_; }

AudioThreadWork WorkOnAudioThread(const std::function<void()>& block, const std::vector<const void*>& uncounted) {
  AudioThreadWork work;
  std::thread audio([&] {
    t_uncounted = &uncounted;
    t_held_count = 0;
    t_measured = true;
    const AllocationCounter allocations;
    const BlockingLockCounter locks;
    block();
    work.blocking_locks = locks.Calls();
    work.allocations = allocations.Calls();
    t_measured = false;
    work.posts = t_socket_writes;
    work.file_writes = t_file_writes;
    work.file_reads = t_file_reads;
  });
  audio.join();
  return work;
}

}  // namespace dwtest
