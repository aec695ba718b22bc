/*
 * Plays the segment runner for callers that may overlap their runs: a run logs its input under the
 * mutex, counts itself in and out through atomics, then throws, fails or fills the output as
 * scripted.
 */
#include "tests/support/dw_fake_processor.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace dwtest {

bool FakeProcessor::Run(const float* input, float* output) {
  const int inside = ++inside_;
  int most = most_at_once_;
  // A failed exchange reloads most, so the loop ends once another run has recorded an equal or
  // higher count.
  while (inside > most && !most_at_once_.compare_exchange_weak(most, inside)) {
  }
  std::this_thread::yield();  // widen the window in which an overlapping run would be seen
  std::size_t run = 0;
  {
    std::unique_lock lock(mutex_);
    segments_.emplace_back(input, input + frames_ * in_);
    run = segments_.size();
    if (arrived_ < meet_) {
      ++arrived_;
      met_.notify_all();
      // Waiting releases the mutex, which lets the other runs get in and arrive.
      met_.wait_for(lock, std::chrono::seconds(30), [this] { return arrived_ >= meet_; });
    }
  }
  --inside_;
  if (throw_on_ != 0 && run == throw_on_) throw std::runtime_error("FakeProcessor: scripted throw");
  if (fail_from_ != 0 && run >= fail_from_) return false;
  for (std::size_t j = 0; j < frames_; ++j) {
    for (std::size_t o = 0; o < out_; ++o) output[j * out_ + o] = input[j * in_] + static_cast<float>(o);
  }
  return true;
}

}  // namespace dwtest
