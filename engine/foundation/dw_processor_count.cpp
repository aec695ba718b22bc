#include "engine/foundation/dw_processor_count.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace dwsinger2 {

unsigned UsableProcessorCount() {
  unsigned count = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    const unsigned allowed = static_cast<unsigned>(CPU_COUNT(&mask));
    if (allowed > 0) count = count == 0 ? allowed : std::min(count, allowed);
  }
#endif
  return std::max(count, 1u);
}

}  // namespace dwsinger2
