#pragma once

#include <memory>
#include <thread>

namespace dwsinger2 {

// Holds at most one started operating-system thread and joins it before letting it go.
class Thread {
 public:
  using Function = void* (*)(void*);

  Thread() = default;
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Joins a thread still held, then starts one that calls function(argument).
  // A thread the system cannot create raises std::system_error.
  bool CreateAndStart(Function function, void* argument);
  // Joins and releases the held thread, if any.
  bool WaitAndDestroy();
  bool IsCreated() const { return thread_ != nullptr; }

 private:
  std::unique_ptr<std::thread> thread_;
};

}  // namespace dwsinger2
