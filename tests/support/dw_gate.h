#pragma once

#include <condition_variable>
#include <mutex>

namespace dwtest {

// Blocks waiters until opened; stays open.
class Gate {
 public:
  void Open();
  void Wait();
  bool IsOpen() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;  // guarded by mutex_
};

}  // namespace dwtest
