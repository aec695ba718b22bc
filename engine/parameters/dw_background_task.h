#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/foundation/dw_task_manager.h"

namespace dwsinger2 {

// The one background pass an object keeps on a task pool, and the cancel loop that stops it. The
// object guards the rest of its task state with this slot's mutex, the task lock; every call below
// but Mutex() needs that lock held.
//
// A pass checks HasTask() before each step and stops when it is false (cancelled). Its last act on
// its owner, on every exit including an exception, is PassEnded(); the cancel loop waits for that,
// so once StopAsyncProcessing returns no pass of the owner is queued, about to run or running.
class BackgroundTask {
 public:
  // Without a pool (null) nothing is ever queued. Each pass calls owner.*run; the one task object that
  // does so is made here and handed to the pool again for every pass, so that queueing allocates nothing.
  template <typename Owner>
  BackgroundTask(TaskManager* pool, Owner& owner, void (Owner::*run)())
      : pool_(pool), pass_(std::make_unique<TaskManager::ClassFunctionTaskWithoutArgument<Owner>>(owner, run)) {
    pass_->SetTaskId(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pass_.get())));
  }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  std::mutex& Mutex() { return mutex_; }
  bool HasPool() const { return pool_ != nullptr; }

  // Whether a pass is recorded as queued or running.
  bool HasTask() const { return id_ != TaskManager::INVALID_ID; }
  // Hands a pass to the pool and records it in place of any recorded pass; a pass the pool refuses is
  // not recorded.
  //
  // The pool cancels by the id a task reports: the task object's address, the same for every pass of
  // this owner. At most one pass waits in the pool at a time, since the owner queues only while none is
  // recorded or from the recorded pass itself, which the pool has taken off its queue.
  //
  // With `try_only`, for a real-time caller, the pool's lock is only tried: while another thread holds it
  // no pass is queued, and a later call queues it.
  void Queue(bool try_only = false);
  // Forgets the recorded pass: it has stopped, or is told to stop.
  void Clear() { id_ = TaskManager::INVALID_ID; }
  // The last thing a pass does to its owner.
  void PassEnded();
  // Removes a queued pass or waits until a running one has ended, until none is left.
  void Cancel(std::unique_lock<std::mutex>& lock);

 private:
  TaskManager* pool_;
  // Lent to the pool for each pass; outlives every pass, since the owner cancels them before it goes.
  const std::unique_ptr<TaskManager::ITask> pass_;
  std::mutex mutex_;
  std::condition_variable pass_ended_;
  unsigned long long id_ = TaskManager::INVALID_ID;  // guarded by mutex_
  // Passes the pool accepted that have neither ended nor been cancelled; guarded by mutex_.
  std::size_t outstanding_ = 0;
};

}  // namespace dwsinger2
