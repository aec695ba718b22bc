#include "engine/foundation/dw_task_manager.h"

#include <algorithm>
#include <stdexcept>

namespace dwsinger2 {
namespace {

void* ThreadFunction(void* pool) {
  if (pool == nullptr) {
    throw std::invalid_argument("TaskManager::Initialize() Argument of ThradFunction() is nullptr.");
  }
  static_cast<TaskManager*>(pool)->Run();
  return nullptr;
}

}  // namespace

TaskManager::~TaskManager() { Finalize(); }

void TaskManager::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
  wake_up_.release(static_cast<std::ptrdiff_t>(workers_.size()));
  for (std::unique_ptr<Thread>& worker : workers_) {
    worker->WaitAndDestroy();
  }
  workers_.clear();
}

bool TaskManager::Initialize(unsigned long worker_count) {
  StopWorkers();
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.reserve(RESERVED_TASKS);
  workers_.reserve(worker_count);
  for (unsigned long i = 0; i < worker_count; ++i) {
    auto worker = std::make_unique<Thread>();
    worker->CreateAndStart(ThreadFunction, this);
    workers_.push_back(std::move(worker));
  }
  running_ = true;
  // Tasks kept from before wait for a worker as new ones do.
  if (!tasks_.empty()) wake_up_.release(static_cast<std::ptrdiff_t>(tasks_.size()));
  return true;
}

void TaskManager::Finalize() { StopWorkers(); }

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
    } else if (!lock.try_lock()) {
      return INVALID_ID;
    }
    if (!running_ || held_) {
      return INVALID_ID;
    }
    tasks_.push_back(std::move(task));
    ++last_id_;
    if (last_id_ == INVALID_ID) {
      last_id_ = 1;
    }
    id = last_id_;
  }
  wake_up_.release();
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
  return true;
}

unsigned long long TaskManager::GetFailedTaskCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_task_count_;
}

void TaskManager::Run() {
  while (true) {
    wake_up_.acquire();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return;
    if (tasks_.empty()) continue;
    QueuedTask task = std::move(tasks_.back());
    tasks_.pop_back();
    lock.unlock();
    bool failed = false;
    try {
      task->Run();
    } catch (...) {
      // A failing task must not take the process down; it is counted and dropped.
      failed = true;
    }
    lock.lock();
    if (failed) {
      ++failed_task_count_;
    }
    task.reset();
  }
}

}  // namespace dwsinger2
