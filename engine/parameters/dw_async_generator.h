#pragma once

namespace dwsinger2 {

// An object that does background work on a task pool.
class IAsyncGenerator {
 public:
  virtual ~IAsyncGenerator() = default;
  // Removes queued work and waits for running work; afterwards nothing of the object runs on a
  // pool thread until its next request.
  virtual void StopAsyncProcessing() = 0;
};

}  // namespace dwsinger2
