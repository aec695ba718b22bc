#include "engine/foundation/dw_worker_pool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/dw_processor_count.h"
#include "engine/foundation/dw_task_manager.h"

namespace dwsinger2 {
namespace {

void* ThreadFunction(void* pool) {
  if (pool == nullptr) {
    throw std::invalid_argument("TaskManager::Initialize() Argument of ThradFunction() is nullptr.");
  }
  static_cast<WorkerPool*>(pool)->Run();
  return nullptr;
}

// The process's pool and the lock of its creation, registrations and end. Both are constant-initialised and
// have nothing to destroy, so a manager may still finalize while the process's statics are destroyed.
constinit std::mutex registry_mutex;
WorkerPool* process_pool = nullptr;  // guarded by registry_mutex

}  // namespace

std::size_t WorkerPool::DefaultWorkerCount() { return UsableProcessorCount(); }

std::size_t WorkerPool::RunningWorkerCount() {
  std::lock_guard<std::mutex> registry(registry_mutex);
  return process_pool == nullptr ? 0 : process_pool->workers_.size();
}

WorkerPool::~WorkerPool() { StopWorkers(); }

WorkerPool& WorkerPool::Join(TaskManager& manager, std::size_t concurrency) {
  std::lock_guard<std::mutex> registry(registry_mutex);
  const bool created = process_pool == nullptr;
  if (created) process_pool = new WorkerPool();
  WorkerPool& pool = *process_pool;
  try {
    const std::size_t wanted = std::max(concurrency, created ? DefaultWorkerCount() : std::size_t{0});
    if (pool.workers_.size() < wanted) pool.StartWorkers(wanted - pool.workers_.size());
  } catch (...) {
    // Workers already started stay for the managers registered; a pool that serves none goes at once.
    if (created) {
      delete process_pool;
      process_pool = nullptr;
    }
    throw;
  }
  std::lock_guard<std::mutex> lock(pool.mutex_);
  pool.managers_.push_back(&manager);
  return pool;
}

void WorkerPool::Leave(TaskManager& manager) {
  std::lock_guard<std::mutex> registry(registry_mutex);
  WorkerPool* pool = process_pool;
  if (pool == nullptr) return;
  bool unused = false;
  {
    std::lock_guard<std::mutex> lock(pool->mutex_);
    std::vector<TaskManager*>& managers = pool->managers_;
    const auto found = std::find(managers.begin(), managers.end(), &manager);
    if (found == managers.end()) return;
    const auto index = static_cast<std::size_t>(found - managers.begin());
    managers.erase(found);
    if (index < pool->next_) --pool->next_;
    unused = managers.empty();
  }
  if (unused) {
    process_pool = nullptr;
    delete pool;
  }
}

void WorkerPool::Wake(std::ptrdiff_t count) noexcept {
  if (count > 0) wake_up_.release(count);
}

void WorkerPool::StartWorkers(std::size_t count) {
  workers_.reserve(workers_.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<Thread>();
    worker->CreateAndStart(ThreadFunction, this);
    workers_.push_back(std::move(worker));
  }
}

void WorkerPool::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  Wake(static_cast<std::ptrdiff_t>(workers_.size()));
  for (std::unique_ptr<Thread>& worker : workers_) {
    worker->WaitAndDestroy();
  }
  workers_.clear();
}

void WorkerPool::Run() {
  while (true) {
    wake_up_.acquire();
    TaskManager* owner = nullptr;
    TaskManager::QueuedTask task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // The urgent managers first, then all; each time in turn from where the last search stopped, so that each
      // manager's queue goes on.
      const std::size_t count = managers_.size();
      for (const bool urgent_only : {true, false}) {
        for (std::size_t i = 0; i < count && owner == nullptr; ++i) {
          const std::size_t index = (next_ + i) % count;
          TaskManager* manager = managers_[index];
          if (urgent_only && !manager->IsUrgent()) continue;
          if (manager->StartTask(task)) {
            owner = manager;
            next_ = index + 1;
          }
        }
        if (owner != nullptr) break;
      }
    }
    // A permit that found nothing to start belonged to a task a manager's limit keeps back; each task that
    // ends while others of its manager wait wakes a worker for its place.
    if (owner != nullptr && owner->RunStartedTask(task)) Wake();
  }
}

}  // namespace dwsinger2
