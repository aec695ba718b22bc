#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace dwsinger2 {

class WorkerPool;

// A queue of tasks run by the process's shared workers (WorkerPool), at most a fixed number of them at once.
// The most recently added task runs first.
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

  // Finalizes, then runs again with up to `worker_count` tasks at once on the shared workers, which grow to at
  // least that many; waiting tasks are kept. With 0 tasks are taken and wait. A thread the system cannot
  // create raises std::system_error and leaves the pool not running.
  bool Initialize(unsigned long worker_count);
  // Stops taking and starting tasks and waits for this pool's running tasks only; waiting tasks are kept.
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
  // LendTask for a real-time caller: never waits for the queue's lock (it only tries it, a bounded number of
  // times), and answers INVALID_ID, keeping nothing, while another thread holds it.
  unsigned long long TryLendTask(ITask& task);
  // Deletes the oldest waiting task whose GetTaskId() is `id`; false when none waits
  // (it may be running or done).
  bool CancelTask(unsigned long long id);
  // How many tasks ended their Run with an exception; such tasks are deleted and the worker goes on.
  unsigned long long GetFailedTaskCount() const;
  // Whether the shared workers start this pool's tasks before those of pools that are not urgent (a render that
  // is heard before one made ahead). Takes no lock, so a real-time thread may set it.
  void SetUrgent(bool urgent) noexcept { urgent_.store(urgent, std::memory_order_relaxed); }
  bool IsUrgent() const noexcept { return urgent_.load(std::memory_order_relaxed); }

  // Runs waiting tasks on the calling thread, newest first and within the limit of tasks at once, until none
  // is left that may start. The shared workers run the tasks one at a time between the pools instead.
  void Run();

 private:
  friend class WorkerPool;

  // Deletes the tasks the pool owns and leaves lent ones alone.
  struct TaskDeleter {
    bool owned = true;
    void operator()(ITask* task) const {
      if (owned) delete task;
    }
  };
  using QueuedTask = std::unique_ptr<ITask, TaskDeleter>;

  // Moves the task into the queue when the pool runs; otherwise leaves it with the caller. With
  // `try_only` the queue's lock is only tried.
  unsigned long long Queue(QueuedTask& task, bool try_only = false);
  // Takes the newest waiting task into `task` when the pool runs and is below its limit of tasks at once.
  bool StartTask(QueuedTask& task);
  // Runs a task StartTask gave, then deletes it (an owned one) and counts it done. True when others wait:
  // the caller then wakes a worker for the place this task leaves, since a worker that found the pool at its
  // limit has let their wake-up go.
  bool RunStartedTask(QueuedTask& task);
  // Sets startable_ from the state; mutex_ held.
  void UpdateStartable();

  bool running_ = false;                      // guarded by mutex_
  bool held_ = false;                         // guarded by mutex_
  unsigned long long last_id_ = INVALID_ID;   // guarded by mutex_
  unsigned long long failed_task_count_ = 0;  // guarded by mutex_
  std::size_t concurrency_ = 0;               // guarded by mutex_; how many tasks may run at once
  std::size_t active_ = 0;                    // guarded by mutex_; how many run now
  // The shared workers while running with a limit above 0; guarded by mutex_, set and cleared by the
  // owner's thread (Initialize, Finalize).
  WorkerPool* workers_ = nullptr;
  // Whether a task waits that may start now; written under mutex_, read without it.
  std::atomic<bool> startable_{false};
  std::atomic<bool> urgent_{false};
  mutable std::mutex mutex_;
  std::condition_variable idle_;   // notified when the last running task ends
  std::vector<QueuedTask> tasks_;  // guarded by mutex_; the back is the newest
};

}  // namespace dwsinger2
