#include "engine/foundation/dw_parallel_pieces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>

namespace dwsinger2 {
namespace {

// What the caller and its helpers share for one call; it lives on the caller's stack until every helper the
// pool took has ended.
struct Job {
  Job(std::size_t pieces, const std::function<void(std::size_t)>& work) : count(pieces), piece(work) {}

  // Takes pieces until none is left or one has failed.
  void Work() {
    while (!failed.load(std::memory_order_acquire)) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return;
      try {
        piece(i);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!error) error = std::current_exception();
        failed.store(true, std::memory_order_release);
        return;
      }
    }
  }

  const std::size_t count;
  const std::function<void(std::size_t)>& piece;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable helper_ended;
  std::size_t ended = 0;     // helpers whose run has ended; guarded by mutex
  std::exception_ptr error;  // the first failure; guarded by mutex
};

// One helper lent to the pool; the pool cancels it by its address.
class Helper : public TaskManager::ITask {
 public:
  void Bind(Job& job) {
    job_ = &job;
    id_ = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this));
  }
  void SetTaskId(unsigned long long id) override { id_ = id; }
  unsigned long long GetTaskId() const override { return id_; }
  void Run() override {
    job_->Work();
    // The caller may free the job and this helper as soon as the lock is let go.
    std::lock_guard lock(job_->mutex);
    ++job_->ended;
    job_->helper_ended.notify_all();
  }

 private:
  Job* job_ = nullptr;
  unsigned long long id_ = TaskManager::INVALID_ID;
};

}  // namespace

void RunPieces(TaskManager* pool, std::size_t count, const std::function<void(std::size_t)>& piece) {
  if (count == 0) return;
  Job job(count, piece);
  std::array<Helper, MAX_PIECE_HELPERS> helpers;
  std::size_t lent = 0;
  if (pool != nullptr) {
    const std::size_t wanted = std::min(count - 1, MAX_PIECE_HELPERS);
    for (; lent < wanted; ++lent) {
      helpers[lent].Bind(job);
      if (pool->LendTask(helpers[lent]) == TaskManager::INVALID_ID) break;
    }
  }
  job.Work();
  // Helpers still waiting in the queue are taken back; those the pool has taken run to their end.
  std::size_t taken = 0;
  for (std::size_t i = 0; i < lent; ++i) {
    if (!pool->CancelTask(helpers[i].GetTaskId())) ++taken;
  }
  std::unique_lock lock(job.mutex);
  job.helper_ended.wait(lock, [&] { return job.ended == taken; });
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace dwsinger2
