// A stand-in for an external vocoder library, answering to DW_LIBRARY_NAME. DW_BARE_NAMES exports the
// short names "Initialize", "Run" and "Finalize" instead of the vocoder ones. Calls go to a log the tests
// read through DwTestCallLog.
#include <cstdint>
#include <string>

#include "tests/engine/synthesis/neural/dw_test_library_reply.h"

#define DW_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef DW_BARE_NAMES
#define DW_INITIALIZE Initialize
#define DW_RUN Run
#define DW_FINALIZE Finalize
#else
#define DW_INITIALIZE InitializeVocoder
#define DW_RUN RunNV
#define DW_FINALIZE FinalizeVocoder
#endif

namespace {

std::string call_log;
constexpr std::int64_t HANDLE = 55;

const char* Given(const void* pointer) { return pointer == nullptr ? "null" : "data"; }

}  // namespace

DW_EXPORT const char* DwTestCallLog() { return call_log.c_str(); }
DW_EXPORT void DwTestClearCallLog() { call_log.clear(); }

DW_EXPORT int DW_INITIALIZE(std::uint64_t threads, std::uint64_t segment_length, std::uint64_t frame_period,
                            char* reply) {
  call_log += "Initialize(" + std::to_string(threads) + "," + std::to_string(segment_length) + "," +
              std::to_string(frame_period) + ");";
  DwWriteTestReply(DW_LIBRARY_NAME, HANDLE, reply);
  return 1;
}

// Writes the first frame feature plus the first sample feature (when given) to the first output.
DW_EXPORT int DW_RUN(std::int64_t handle, std::uint32_t control, const float* frame_features,
                     const float* sample_features, float* recurrent_state, float* output) {
  call_log += "Run(" + std::to_string(handle) + "," + std::to_string(control) + "," + Given(sample_features) + "," +
              Given(recurrent_state) + ");";
  output[0] = frame_features[0] + (sample_features == nullptr ? 0.0f : sample_features[0]);
  return 1;
}

DW_EXPORT void DW_FINALIZE(std::int64_t handle) { call_log += "Finalize(" + std::to_string(handle) + ");"; }
