#pragma once

#include <cstddef>

namespace dwtest {

// The number of threads this process runs now (the entries of /proc/self/task).
std::size_t CountProcessThreads();

}  // namespace dwtest
