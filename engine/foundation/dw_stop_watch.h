#pragma once

namespace dwsinger2 {

// Steady-clock timer. A Start after a Stop continues the same span, the gap included.
class StopWatch {
 public:
  StopWatch() = default;
  virtual ~StopWatch() = default;

  void Start();
  void Stop();
  // Starts a fresh span now.
  void Restart();
  // Back to never started: elapsed time 0.
  void Reset();

  long long GetMsec() const { return GetNanoSec() / 1000000; }
  long long GetMicroSec() const { return GetNanoSec() / 1000; }

 private:
  long long GetNanoSec() const;

  long long start_ = 0;  // steady-clock nanoseconds at the start, 0 when never started
  long long stop_ = 0;   // steady-clock nanoseconds at the last Stop, 0 when none
  bool running_ = false;
};

}  // namespace dwsinger2
