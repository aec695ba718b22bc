#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/synthesis/neural/dw_dnn_manager.h"

namespace dwtest {

// A segment runner that records what it is given. Output frame j, element o is input[j × in] + o, so each
// output frame names the first value of its input frame.
class FakeProcessor : public dwsinger2::IDnnManager::IProcessor {
 public:
  FakeProcessor(std::size_t frames, std::size_t in, std::size_t out) : frames_(frames), in_(in), out_(out) {}

  bool Run(const float* input, float* output) override;

  // Answer false from the n-th run on (counted from 1); 0 never.
  FakeProcessor& FailFrom(std::size_t n) { fail_from_ = n; return *this; }
  // Throw std::runtime_error on the n-th run (counted from 1); 0 never.
  FakeProcessor& ThrowOn(std::size_t n) { throw_on_ = n; return *this; }
  // Tell the model that runs may overlap.
  FakeProcessor& Concurrently() { concurrent_ = true; return *this; }
  // Let each of the first n runs go on only once n runs are inside at once (waiting at most 30 s), so that runs
  // made one after another show as MostAtOnce() 1.
  FakeProcessor& MeetInside(int n) { meet_ = n; return *this; }

  bool RunsConcurrently() const override { return concurrent_; }

  // The input segments of every run so far.
  const std::vector<std::vector<float>>& Segments() const { return segments_; }
  // The most runs that were ever inside Run at once.
  int MostAtOnce() const { return most_at_once_; }

 private:
  std::size_t frames_;
  std::size_t in_;
  std::size_t out_;
  std::size_t fail_from_ = 0;
  std::size_t throw_on_ = 0;
  bool concurrent_ = false;
  int meet_ = 0;
  std::mutex mutex_;
  std::condition_variable met_;
  int arrived_ = 0;                               // guarded by mutex_
  std::vector<std::vector<float>> segments_;      // guarded by mutex_ while runs overlap
  std::atomic<int> inside_{0};
  std::atomic<int> most_at_once_{0};
};

}  // namespace dwtest
