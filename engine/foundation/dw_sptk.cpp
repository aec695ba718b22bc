#include "engine/foundation/dw_sptk.h"

#include <mutex>

// SPTK's header needs FILE and names many short macros; it stays in this file only.
#include <cstdio>
extern "C" {
#include <SPTK.h>
}

namespace dwsinger2 {

namespace {

// Guards SPTK's shared FFT tables.
std::mutex& SptkMutex() {
  static std::mutex mutex;
  return mutex;
}

bool IsPowerOfTwoAtLeast(std::size_t length, std::size_t minimum) {
  return length >= minimum && (length & (length - 1)) == 0 && length <= (std::size_t{1} << 30);
}

}  // namespace

bool IsSptkFftrLength(std::size_t length) { return IsPowerOfTwoAtLeast(length, 8); }

bool SptkFftr(double* x, double* y, std::size_t length) {
  if (!IsSptkFftrLength(length)) return false;
  std::lock_guard<std::mutex> lock(SptkMutex());
  return fftr(x, y, static_cast<int>(length)) == 0;
}

bool SptkIfft(double* x, double* y, std::size_t length) {
  if (!IsPowerOfTwoAtLeast(length, 4)) return false;
  std::lock_guard<std::mutex> lock(SptkMutex());
  return ifft(x, y, static_cast<int>(length)) == 0;
}

}  // namespace dwsinger2
