#include "engine/foundation/dw_stop_watch.h"

#include <chrono>

namespace dwsinger2 {
namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void StopWatch::Start() {
  if (running_) {
    return;
  }
  if (start_ == 0) {
    start_ = Now();
  }
  running_ = true;
}

void StopWatch::Stop() {
  if (running_) {
    stop_ = Now();
    running_ = false;
  }
}

void StopWatch::Restart() {
  start_ = Now();
  stop_ = 0;
  running_ = true;
}

void StopWatch::Reset() {
  start_ = 0;
  stop_ = 0;
  running_ = false;
}

long long StopWatch::GetNanoSec() const { return (running_ ? Now() : stop_) - start_; }

}  // namespace dwsinger2
