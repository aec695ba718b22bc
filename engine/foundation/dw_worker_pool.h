#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <semaphore>
#include <vector>

#include "engine/foundation/dw_thread.h"

namespace dwsinger2 {

class TaskManager;

// The process's one set of worker threads, shared by every running TaskManager: each worker takes the next
// task from the urgent managers in turn, and from all in turn when none of those may start one, so that managers
// with long queues all go on and an urgent one's tasks start before the others'; it never starts more tasks of
// one manager at once than that manager allows. It starts with the first manager that starts and stops, its
// workers joined, when the last one finalizes; no static object holds it, so no thread outlives the managers
// (a plug-in library is unloaded only after its managers have gone).
class WorkerPool {
 public:
  // The workers a pool starts with: one per processor the process may use.
  static std::size_t DefaultWorkerCount();
  // How many worker threads the process's pool runs now; 0 while no manager runs.
  static std::size_t RunningWorkerCount();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The loop of each worker thread.
  void Run();

 private:
  friend class TaskManager;

  WorkerPool() = default;
  ~WorkerPool();

  // Starts the process's pool if none runs and registers `manager` with it; the pool runs at least
  // `concurrency` workers from then on, so that a manager alone may run as many tasks at once as it allows.
  // Raises std::system_error, leaving nothing registered, when a thread cannot be created.
  static WorkerPool& Join(TaskManager& manager, std::size_t concurrency);
  // Unregisters `manager`, whose running tasks go on; the last manager to leave stops and joins the workers.
  static void Leave(TaskManager& manager);

  // Tells the workers that a task may be ready. Never waits, so a real-time thread may call it.
  void Wake(std::ptrdiff_t count = 1) noexcept;

  void StartWorkers(std::size_t count);
  void StopWorkers();

  // Touched only under the process's registry lock (Join, Leave and the destructor).
  std::vector<std::unique_ptr<Thread>> workers_;
  bool stopping_ = false;               // guarded by mutex_
  std::vector<TaskManager*> managers_;  // guarded by mutex_; the registered managers, served in turn
  std::size_t next_ = 0;                // guarded by mutex_; where the next search for a task starts
  std::mutex mutex_;
  // One permit per task queued and per task ended while others of its manager wait; a worker that finds
  // nothing to start goes back to waiting. Releasing a permit never waits, unlike waking a condition variable.
  std::counting_semaphore<> wake_up_{0};
};

}  // namespace dwsinger2
