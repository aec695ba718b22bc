#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_thread.h"

namespace dwsinger2 {

// A unit of work the controller's worker runs.
class IDWProcess {
 public:
  virtual ~IDWProcess() = default;
  virtual void Run() = 0;
  // Asks a running Run to end soon; called from another thread.
  virtual void Stop() = 0;
};

// One worker thread and one mutex: runs at most one process at a time on the worker, and lets callers
// stop it and wait for its end before they change what it uses.
class ExclusiveController {
 public:
  // Returns once the worker runs; a thread that cannot start throws std::system_error.
  ExclusiveController();
  virtual ~ExclusiveController();
  ExclusiveController(const ExclusiveController&) = delete;
  ExclusiveController& operator=(const ExclusiveController&) = delete;

  bool IsSynthesizing() const;
  // Stops the running process and waits until it is gone; 0 when nothing ran or it ended.
  StatusCode Stop();

 protected:
  // With `mutex_` held: makes `process` current and wakes the worker. Null is ignored.
  void StartProcessing(std::unique_ptr<IDWProcess> process);
  // With `mutex_` held through `lock`: stops the current process and waits until the worker dropped it.
  void StopMyself(std::unique_lock<std::mutex>& lock);
  // With `mutex_` held: whether a process is current.
  bool HasProcess() const { return process_ != nullptr; }
  // Stops the current process, ends the worker and joins it. Every destructor down the hierarchy that
  // owns what a process uses calls it first.
  void Finish();

  mutable std::mutex mutex_;

 private:
  static void* Entry(void* controller);
  // The worker's body. Not virtual: the worker starts while derived classes are still being built.
  void Work();

  std::condition_variable condition_;
  Thread thread_;
  std::unique_ptr<IDWProcess> process_;  // guarded by mutex_
  bool started_ = false;                 // guarded by mutex_
  bool finish_ = false;                  // guarded by mutex_
};

}  // namespace dwsinger2
