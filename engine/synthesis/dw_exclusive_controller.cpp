/*
 * Hands one process at a time to a worker thread through process_, under mutex_. One condition
 * variable serves the worker's start, new work and the end of work, so its waits recheck their
 * state on waking.
 */
#include "engine/synthesis/dw_exclusive_controller.h"

#include <exception>
#include <utility>

#include "engine/foundation/dw_exception_status.h"

namespace dwsinger2 {

ExclusiveController::ExclusiveController() {
  std::unique_lock<std::mutex> lock(mutex_);
  thread_.CreateAndStart(&ExclusiveController::Entry, this);
  condition_.wait(lock, [this] { return started_; });
}

ExclusiveController::~ExclusiveController() { Finish(); }

void* ExclusiveController::Entry(void* controller) {
  static_cast<ExclusiveController*>(controller)->Work();
  return nullptr;
}

void ExclusiveController::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  started_ = true;
  condition_.notify_all();
  while (!finish_) {
    condition_.wait(lock, [this] { return finish_ || process_ != nullptr; });
    if (process_ != nullptr) {
      IDWProcess* process = process_.get();
      // Run goes on unlocked so that other threads can take the mutex to stop it. process_ stays
      // set meanwhile, which keeps the process alive and marks the worker as busy.
      lock.unlock();
      try {
        process->Run();
      } catch (const std::exception&) {
        // The process reports its own outcome; a stray exception only ends it.
      }
      lock.lock();
      process_.reset();
    }
    condition_.notify_all();
  }
}

bool ExclusiveController::IsSynthesizing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return process_ != nullptr;
}

StatusCode ExclusiveController::Stop() {
  try {
    std::unique_lock<std::mutex> lock(mutex_);
    StopMyself(lock);
    return StatusCode::CODE_SUCCESS;
  } catch (...) {
    return StatusOfCurrentException();
  }
}

void ExclusiveController::StartProcessing(std::unique_ptr<IDWProcess> process) {
  if (!process) return;
  // Call StopMyself first: assigning over a current process would destroy it while the worker may
  // be running it.
  process_ = std::move(process);
  condition_.notify_all();
}

void ExclusiveController::StopMyself(std::unique_lock<std::mutex>& lock) {
  while (process_ != nullptr) {
    process_->Stop();
    condition_.wait(lock);
  }
}

void ExclusiveController::Finish() {
  {
    // The scope frees the mutex before the join, since the worker needs it to leave its loop.
    std::unique_lock<std::mutex> lock(mutex_);
    StopMyself(lock);
    finish_ = true;
    condition_.notify_all();
  }
  if (thread_.IsCreated()) thread_.WaitAndDestroy();
}

}  // namespace dwsinger2
