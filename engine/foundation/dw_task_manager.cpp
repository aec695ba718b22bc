#include "engine/foundation/dw_task_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/dw_try_lock_briefly.h"
#include "engine/foundation/dw_worker_pool.h"

namespace dwsinger2 {

TaskManager::~TaskManager() { Finalize(); }

bool TaskManager::Initialize(unsigned long worker_count) {
  Finalize();
  // Registered before it runs: until then the workers pass it by.
  WorkerPool* workers = worker_count == 0 ? nullptr : &WorkerPool::Join(*this, worker_count);
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.reserve(RESERVED_TASKS);
  concurrency_ = worker_count;
  workers_ = workers;
  running_ = true;
  UpdateStartable();
  // Tasks kept from before wait for a worker as new ones do.
  if (workers_ != nullptr) workers_->Wake(static_cast<std::ptrdiff_t>(tasks_.size()));
  return true;
}

void TaskManager::Finalize() {
  WorkerPool* workers = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    UpdateStartable();
    std::swap(workers, workers_);
  }
  if (workers != nullptr) WorkerPool::Leave(*this);
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return active_ == 0; });
}

void TaskManager::Hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void TaskManager::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
}

unsigned long long TaskManager::AddTask(ITask* task) {
  if (task == nullptr) {
    throw std::invalid_argument("TaskManager::AddTask() task is nullptr.");
  }
  QueuedTask queued(task);
  const unsigned long long id = Queue(queued);
  // A refused task stays the caller's.
  if (id == INVALID_ID) queued.release();
  return id;
}

unsigned long long TaskManager::LendTask(ITask& task) {
  QueuedTask lent(&task, TaskDeleter{false});
  return Queue(lent);
}

unsigned long long TaskManager::TryLendTask(ITask& task) {
  QueuedTask lent(&task, TaskDeleter{false});
  return Queue(lent, true);
}

unsigned long long TaskManager::Queue(QueuedTask& task, bool try_only) {
  unsigned long long id = INVALID_ID;
  {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (!try_only) {
      lock.lock();
    } else if (!TryLockBriefly(lock)) {
      return INVALID_ID;
    }
    if (!running_ || held_) {
      return INVALID_ID;
    }
    tasks_.push_back(std::move(task));
    UpdateStartable();
    ++last_id_;
    if (last_id_ == INVALID_ID) {
      last_id_ = 1;
    }
    id = last_id_;
    // Under the lock: Finalize cannot let the workers go in between.
    if (workers_ != nullptr) workers_->Wake();
  }
  return id;
}

bool TaskManager::CancelTask(unsigned long long id) {
  if (id == INVALID_ID) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = std::find_if(tasks_.begin(), tasks_.end(),
                            [id](const QueuedTask& task) { return task->GetTaskId() == id; });
  if (found == tasks_.end()) {
    return false;
  }
  tasks_.erase(found);
  UpdateStartable();
  return true;
}

unsigned long long TaskManager::GetFailedTaskCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_task_count_;
}

void TaskManager::Run() {
  QueuedTask task;
  while (StartTask(task)) {
    if (!RunStartedTask(task)) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (workers_ != nullptr) workers_->Wake();
  }
}

void TaskManager::UpdateStartable() {
  startable_.store(running_ && active_ < concurrency_ && !tasks_.empty(), std::memory_order_release);
}

bool TaskManager::StartTask(QueuedTask& task) {
  // Workers pass a pool with nothing to start without taking its lock, which a real-time caller only tries.
  if (!startable_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!running_ || active_ >= concurrency_ || tasks_.empty()) return false;
  task = std::move(tasks_.back());
  tasks_.pop_back();
  ++active_;
  UpdateStartable();
  return true;
}

bool TaskManager::RunStartedTask(QueuedTask& task) {
  bool failed = false;
  try {
    task->Run();
  } catch (...) {
    // A failing task must not take the process down; it is counted and dropped.
    failed = true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (failed) {
    ++failed_task_count_;
  }
  task.reset();
  --active_;
  UpdateStartable();
  if (active_ == 0) idle_.notify_all();
  // Nothing of this pool is touched after the lock is let go: Finalize may return and destroy it.
  return running_ && !tasks_.empty();
}

}  // namespace dwsinger2
