// A stand-in for an external model library. One source, built as several libraries: DW_LIBRARY_NAME is the
// name it answers with, and the DW_* switches take out exports or spoil the handshake. Every call is
// appended to a log the tests read through DwTestCallLog.
#include <cstdint>
#include <string>

#include "tests/engine/synthesis/neural/dw_test_library_reply.h"

#define DW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string call_log;
constexpr std::int64_t HANDLE = 77;

#ifdef DW_REPLY_HANDLE_ZERO
constexpr std::int64_t REPLY_HANDLE = 0;
#else
constexpr std::int64_t REPLY_HANDLE = HANDLE;
#endif

#ifdef DW_REPLY_OTHER_NAME
const char* const REPLY_NAME = "someone_else";
#else
const char* const REPLY_NAME = DW_LIBRARY_NAME;
#endif

int Run(const char* name, std::int64_t handle, const float* input, float* output) {
  call_log += std::string(name) + "(" + std::to_string(handle) + ");";
  output[0] = input[0] + 1.0f;
  return handle == HANDLE ? 1 : 0;
}

}  // namespace

DW_EXPORT const char* DwTestCallLog() { return call_log.c_str(); }
DW_EXPORT void DwTestClearCallLog() { call_log.clear(); }

DW_EXPORT int Initialize(std::uint64_t threads, char* reply) {
  call_log += "Initialize(" + std::to_string(threads) + ");";
#ifdef DW_INITIALIZE_FAILS
  (void)reply;
  return 0;
#else
  DwWriteTestReply(REPLY_NAME, REPLY_HANDLE, reply);
  return 1;
#endif
}

DW_EXPORT int RunFFNN(std::int64_t handle, const float* input, float* output) {
  return Run("RunFFNN", handle, input, output);
}
DW_EXPORT int RunCNN1(std::int64_t handle, const float* input, float* output) {
  return Run("RunCNN1", handle, input, output);
}
DW_EXPORT int RunCNN2(std::int64_t handle, const float* input, float* output) {
  return Run("RunCNN2", handle, input, output);
}
#ifndef DW_NO_DURNN
DW_EXPORT int RunDURNN(std::int64_t handle, const float* input, float* output) {
  return Run("RunDURNN", handle, input, output);
}
#endif
#ifndef DW_NO_FINALIZE
DW_EXPORT void Finalize(std::int64_t handle) { call_log += "Finalize(" + std::to_string(handle) + ");"; }
#endif
