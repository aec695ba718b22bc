#pragma once

#include <juce_core/juce_core.h>

// One GET of an address into a file, on a thread of its own, over the web-service client's transfer: https, or
// http to 127.0.0.1 and ::1 only; other addresses fail without a connection. The listener's finished() is told
// on that thread unless the task was deleted first; deleting the task stops the transfer.
class HttpDownloadTask : public juce::URL::DownloadTask, private juce::Thread {
 public:
  struct State {
    juce::int64 total_length = -1;  // -1 while unknown
    juce::int64 downloaded = 0;
    bool finished = false;
    bool error = false;
    int status = -1;
  };

  // `timeoutMs` bounds connecting, and how long the transfer may stall.
  HttpDownloadTask(const juce::URL& url, const juce::File& target, juce::URL::DownloadTaskListener* listener,
                   int timeoutMs = 30000);
  ~HttpDownloadTask() override;

  // A consistent view of the transfer, safe from any thread.
  State GetState() const;
  // Blocks until the answer has begun (its length is known or bytes have arrived) or the transfer has ended,
  // at most `timeoutMs`; true unless the time ran out.
  bool WaitForAnswer(int timeoutMs) const;

 private:
  void run() override;
  void Update(const std::function<void(State&)>& change);

  const juce::URL url_;
  const int timeout_ms_;
  juce::URL::DownloadTaskListener* const listener_;
  mutable juce::CriticalSection lock_;
  State state_;  // guarded by lock_; mirrored into the base's fields under it
  juce::WaitableEvent answered_{true};  // set once the answer begins or the transfer ends
};
