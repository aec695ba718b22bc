/*
 * Ties one joined thread to the object's life: starting again or destroying the object blocks
 * until the running function returns.
 */
#include "engine/foundation/dw_thread.h"

namespace dwsinger2 {

Thread::~Thread() { WaitAndDestroy(); }

bool Thread::CreateAndStart(Function function, void* argument) {
  WaitAndDestroy();
  thread_ = std::make_unique<std::thread>(function, argument);
  return true;
}

bool Thread::WaitAndDestroy() {
  if (thread_ != nullptr) {
    thread_->join();
    thread_.reset();
  }
  return true;
}

}  // namespace dwsinger2
