/*
 * Counts threads by walking a procfs folder with one entry per thread; directory iteration skips
 * dot and dot-dot, so nothing is subtracted.
 */
#include "tests/support/dw_thread_count.h"

#include <filesystem>
#include <iterator>

namespace dwtest {

std::size_t CountProcessThreads() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

}  // namespace dwtest
