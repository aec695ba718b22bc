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
  // Without a pool (null) nothing is ever queued.
  explicit BackgroundTask(TaskManager* pool) : pool_(pool) {}
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  std::mutex& Mutex() { return mutex_; }
  bool HasPool() const { return pool_ != nullptr; }

  // Whether a pass is recorded as queued or running.
  bool HasTask() const { return id_ != TaskManager::INVALID_ID; }
  // Hands a pass calling owner.*run to the pool and records it in place of any recorded pass; a
  // pass the pool refuses is deleted and nothing is recorded.
  //
  // The pool cancels by the id a task reports and leaves that id to the task's creator. The id is
  // given before the pool sees the task, since once queued the task may run and be deleted at any
  // moment; it is the task's address, unique among the tasks alive at a time.
  template <typename Owner>
  void Queue(Owner& owner, void (Owner::*run)()) {
    Clear();
    if (pool_ == nullptr) return;
    auto task = std::make_unique<TaskManager::ClassFunctionTaskWithoutArgument<Owner>>(owner, run);
    const auto id = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(task.get()));
    task->SetTaskId(id);
    if (pool_->AddTask(task.get()) == TaskManager::INVALID_ID) return;
    task.release();  // the pool owns it now
    id_ = id;
    ++outstanding_;
  }
  // Forgets the recorded pass: it has stopped, or is told to stop.
  void Clear() { id_ = TaskManager::INVALID_ID; }
  // The last thing a pass does to its owner.
  void PassEnded();
  // Removes a queued pass or waits until a running one has ended, until none is left.
  void Cancel(std::unique_lock<std::mutex>& lock);

 private:
  TaskManager* pool_;
  std::mutex mutex_;
  std::condition_variable pass_ended_;
  unsigned long long id_ = TaskManager::INVALID_ID;  // guarded by mutex_
  // Passes the pool accepted that have neither ended nor been cancelled; guarded by mutex_.
  std::size_t outstanding_ = 0;
};

}  // namespace dwsinger2
