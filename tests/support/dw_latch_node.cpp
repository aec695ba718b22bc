/*
 * Holds readers at a gate built from two flags and one condition variable, then passes them on to
 * the wrapped node.
 */
#include "tests/support/dw_latch_node.h"

namespace dwtest {

void LatchNode::WaitUntilEntered() {
  std::unique_lock lock(mutex_);
  // Entry stays recorded until Rearm(), so a wait that starts after the read has entered returns
  // at once.
  changed_.wait(lock, [this] { return entered_; });
}

void LatchNode::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

void LatchNode::Rearm() {
  std::lock_guard lock(mutex_);
  entered_ = false;
  released_ = false;
}

void LatchNode::WaitForFinishedReads(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this, count] { return finished_ >= count; });
}

std::size_t LatchNode::FinishedReads() {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::size_t LatchNode::Read(std::size_t frames, dwsinger2::IParameters<double>& out) {
  {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  // The destructor counts the read even when the inner Read throws. The mutex is free during the
  // inner read, so other threads can use the latch meanwhile.
  struct Finish {
    LatchNode& node;
    ~Finish() {
      std::lock_guard lock(node.mutex_);
      ++node.finished_;
      node.changed_.notify_all();
    }
  } finish{*this};
  return inner_.Read(frames, out);
}

}  // namespace dwtest
