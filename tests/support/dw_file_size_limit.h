#pragma once

#include <sys/resource.h>

#include <csignal>

namespace dwtest {

// Caps the size of every file this process writes for as long as it lives, so that a write past the
// cap fails (EFBIG) instead of raising SIGXFSZ. Restores the limit and the signal's handler on
// destruction. Only for tests that write files on one thread.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    applied_ = setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the system refused the cap; the test should then skip.
  bool Applied() const { return applied_; }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = SIG_DFL;
  bool applied_ = false;
};

}  // namespace dwtest
