#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <semaphore>
#include <vector>

#include "engine/foundation/dw_thread.h"

namespace dwsinger2 {

// Fixed-size pool of worker threads. The most recently added task runs first.
class TaskManager {
 public:
  class ITask {
   public:
    virtual ~ITask() = default;
    virtual void SetTaskId(unsigned long long id) = 0;
    virtual unsigned long long GetTaskId() const = 0;
    virtual void Run() = 0;
  };

  // A task that calls one member function without arguments on an object the caller keeps alive.
  template <typename C>
  class ClassFunctionTaskWithoutArgument : public ITask {
   public:
    ClassFunctionTaskWithoutArgument(C& object, void (C::*function)()) : object_(object), function_(function) {}
    void SetTaskId(unsigned long long id) override { id_ = id; }
    unsigned long long GetTaskId() const override { return id_; }
    void Run() override { (object_.*function_)(); }

   private:
    C& object_;
    void (C::*function_)();
    unsigned long long id_ = INVALID_ID;
  };

  static constexpr unsigned long long INVALID_ID = 0;
  // Waiting tasks the queue has room for from the start, so that queueing from a real-time thread does
  // not grow it.
  static constexpr std::size_t RESERVED_TASKS = 64;

  TaskManager() = default;
  virtual ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Stops the current workers and starts `worker_count` new ones; waiting tasks are kept.
  // A thread the system cannot create raises std::system_error and leaves the pool not running.
  bool Initialize(unsigned long worker_count);
  // Stops and joins the workers after their current tasks; waiting tasks are kept.
  void Finalize();
  // While held, the pool takes no new task, as while it is not running; the waiting and running tasks go on.
  void Hold();
  void Release();
  // Takes ownership of the task and returns its id; INVALID_ID when the pool is not running,
  // in which case the caller keeps the task.
  unsigned long long AddTask(ITask* task);
  // Queues a task the caller keeps: the pool runs it, or cancels it, without deleting it. The caller
  // keeps it alive until it has run or been cancelled. Returns as AddTask does; once the workers' queue
  // has grown, it allocates nothing.
  unsigned long long LendTask(ITask& task);
  // LendTask for a real-time caller: never waits for the queue's lock, and answers INVALID_ID, keeping
  // nothing, while another thread holds it.
  unsigned long long TryLendTask(ITask& task);
  // Deletes the oldest waiting task whose GetTaskId() is `id`; false when none waits
  // (it may be running or done).
  bool CancelTask(unsigned long long id);
  // How many tasks ended their Run with an exception; such tasks are deleted and the worker goes on.
  unsigned long long GetFailedTaskCount() const;

  // The loop of each worker thread.
  void Run();

 private:
  // Deletes the tasks the pool owns and leaves lent ones alone.
  struct TaskDeleter {
    bool owned = true;
    void operator()(ITask* task) const {
      if (owned) delete task;
    }
  };
  using QueuedTask = std::unique_ptr<ITask, TaskDeleter>;

  void StopWorkers();
  // Moves the task into the queue when the pool runs; otherwise leaves it with the caller. With
  // `try_only` the queue's lock is only tried.
  unsigned long long Queue(QueuedTask& task, bool try_only = false);

  std::vector<std::unique_ptr<Thread>> workers_;  // touched only by the owner's thread
  bool running_ = false;                          // guarded by mutex_
  bool held_ = false;                             // guarded by mutex_
  unsigned long long last_id_ = INVALID_ID;       // guarded by mutex_
  unsigned long long failed_task_count_ = 0;      // guarded by mutex_
  mutable std::mutex mutex_;
  // One permit per queued task and one per worker to stop. Releasing a permit never waits, unlike waking a
  // condition variable, so a real-time thread may queue; a worker that finds no task goes back to waiting.
  std::counting_semaphore<> wake_up_{0};
  std::vector<QueuedTask> tasks_;  // guarded by mutex_; the back is the newest
};

}  // namespace dwsinger2
