#include "engine/parameters/dw_background_task.h"

namespace dwsinger2 {

void BackgroundTask::Queue(bool try_only) {
  Clear();
  if (pool_ == nullptr) return;
  if ((try_only ? pool_->TryLendTask(*pass_) : pool_->LendTask(*pass_)) == TaskManager::INVALID_ID) return;
  id_ = pass_->GetTaskId();
  ++outstanding_;
}

void BackgroundTask::PassEnded() {
  --outstanding_;
  pass_ended_.notify_all();
}

void BackgroundTask::Cancel(std::unique_lock<std::mutex>& lock) {
  // Counting outstanding passes, not only the recorded id, covers a pass the pool has taken off its
  // queue but not started yet, and makes the wait immune to spurious wake-ups.
  while (HasTask() || outstanding_ > 0) {
    if (HasTask()) {
      const unsigned long long id = id_;
      Clear();
      if (pool_->CancelTask(id)) {
        --outstanding_;
        continue;
      }
    }
    pass_ended_.wait(lock);
  }
}

}  // namespace dwsinger2
