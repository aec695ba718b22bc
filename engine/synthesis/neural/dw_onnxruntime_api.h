#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// The part of onnxruntime's C API (API version 18) that the engine calls, declared from the library's public
// documentation. The function table is append-only across versions, so each entry sits at a fixed slot; the
// static_asserts below pin every slot used, and the gaps stand for entries the engine never calls.

struct OrtEnv;
struct OrtStatus;
struct OrtMemoryInfo;
struct OrtSession;
struct OrtValue;
struct OrtRunOptions;
struct OrtTypeInfo;
struct OrtTensorTypeAndShapeInfo;
struct OrtSessionOptions;
struct OrtAllocator;
struct OrtThreadingOptions;

enum OrtLoggingLevel : int {
  ORT_LOGGING_LEVEL_VERBOSE = 0,
  ORT_LOGGING_LEVEL_INFO = 1,
  ORT_LOGGING_LEVEL_WARNING = 2,
  ORT_LOGGING_LEVEL_ERROR = 3,
  ORT_LOGGING_LEVEL_FATAL = 4,
};

enum OrtErrorCode : int {
  ORT_OK = 0,
  ORT_FAIL = 1,
  ORT_INVALID_ARGUMENT = 2,
  ORT_NO_SUCHFILE = 3,
  ORT_NO_MODEL = 4,
  ORT_ENGINE_ERROR = 5,
  ORT_RUNTIME_EXCEPTION = 6,
  ORT_INVALID_PROTOBUF = 7,
  ORT_MODEL_LOADED = 8,
  ORT_NOT_IMPLEMENTED = 9,
  ORT_INVALID_GRAPH = 10,
  ORT_EP_FAIL = 11,
};

enum OrtAllocatorType : int { OrtDeviceAllocator = 0, OrtArenaAllocator = 1 };
enum OrtMemType : int {
  OrtMemTypeCPUOutput = -1,
  OrtMemTypeCPU = OrtMemTypeCPUOutput,
  OrtMemTypeDefault = 0,
};
enum ONNXTensorElementDataType : int { ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT = 1 };
enum GraphOptimizationLevel : int {
  ORT_DISABLE_ALL = 0,
  ORT_ENABLE_BASIC = 1,
  ORT_ENABLE_EXTENDED = 2,
  ORT_ENABLE_ALL = 99,
};
enum OrtLanguageProjection : int { ORT_PROJECTION_C = 0, ORT_PROJECTION_CPLUSPLUS = 1 };

struct OrtApi {
  OrtStatus* (*CreateStatus)(OrtErrorCode code, const char* message);  // 0
  OrtErrorCode (*GetErrorCode)(const OrtStatus* status);
  const char* (*GetErrorMessage)(const OrtStatus* status);
  OrtStatus* (*CreateEnv)(OrtLoggingLevel level, const char* log_id, OrtEnv** out);
  const void* unused_4_6[3];
  OrtStatus* (*CreateSession)(const OrtEnv* env, const char* path, const OrtSessionOptions* options,
                              OrtSession** out);  // 7
  OrtStatus* (*CreateSessionFromArray)(const OrtEnv* env, const void* data, std::size_t length,
                                       const OrtSessionOptions* options, OrtSession** out);
  OrtStatus* (*Run)(OrtSession* session, const OrtRunOptions* run_options, const char* const* input_names,
                    const OrtValue* const* inputs, std::size_t input_count, const char* const* output_names,
                    std::size_t output_count, OrtValue** outputs);
  OrtStatus* (*CreateSessionOptions)(OrtSessionOptions** out);  // 10
  OrtStatus* (*SetOptimizedModelFilePath)(OrtSessionOptions* options, const char* path);
  const void* unused_12_22[11];
  OrtStatus* (*SetSessionGraphOptimizationLevel)(OrtSessionOptions* options, GraphOptimizationLevel level);  // 23
  OrtStatus* (*SetIntraOpNumThreads)(OrtSessionOptions* options, int threads);
  const void* unused_25_29[5];
  OrtStatus* (*SessionGetInputCount)(const OrtSession* session, std::size_t* out);  // 30
  OrtStatus* (*SessionGetOutputCount)(const OrtSession* session, std::size_t* out);
  const void* unused_32;
  OrtStatus* (*SessionGetInputTypeInfo)(const OrtSession* session, std::size_t index, OrtTypeInfo** out);  // 33
  OrtStatus* (*SessionGetOutputTypeInfo)(const OrtSession* session, std::size_t index, OrtTypeInfo** out);
  const void* unused_35;
  OrtStatus* (*SessionGetInputName)(const OrtSession* session, std::size_t index, OrtAllocator* allocator,
                                    char** out);  // 36
  OrtStatus* (*SessionGetOutputName)(const OrtSession* session, std::size_t index, OrtAllocator* allocator,
                                     char** out);
  const void* unused_38_48[11];
  OrtStatus* (*CreateTensorWithDataAsOrtValue)(const OrtMemoryInfo* info, void* data, std::size_t byte_length,
                                               const std::int64_t* shape, std::size_t shape_length,
                                               ONNXTensorElementDataType type, OrtValue** out);  // 49
  const void* unused_50_54[5];
  OrtStatus* (*CastTypeInfoToTensorInfo)(const OrtTypeInfo* type_info,
                                         const OrtTensorTypeAndShapeInfo** out);  // 55
  const void* unused_56_60[5];
  OrtStatus* (*GetDimensionsCount)(const OrtTensorTypeAndShapeInfo* info, std::size_t* out);  // 61
  OrtStatus* (*GetDimensions)(const OrtTensorTypeAndShapeInfo* info, std::int64_t* dims, std::size_t length);
  const void* unused_63_68[6];
  OrtStatus* (*CreateCpuMemoryInfo)(OrtAllocatorType type, OrtMemType mem_type, OrtMemoryInfo** out);  // 69
  const void* unused_70_75[6];
  OrtStatus* (*AllocatorFree)(OrtAllocator* allocator, void* pointer);  // 76
  const void* unused_77;
  OrtStatus* (*GetAllocatorWithDefaultOptions)(OrtAllocator** out);  // 78
  const void* unused_79_91[13];
  void (*ReleaseEnv)(OrtEnv* env);  // 92
  void (*ReleaseStatus)(OrtStatus* status);
  void (*ReleaseMemoryInfo)(OrtMemoryInfo* info);
  void (*ReleaseSession)(OrtSession* session);
  void (*ReleaseValue)(OrtValue* value);
  const void* unused_97;
  void (*ReleaseTypeInfo)(OrtTypeInfo* type_info);  // 98
  const void* unused_99;
  void (*ReleaseSessionOptions)(OrtSessionOptions* options);  // 100
  const void* unused_101_118[18];
  OrtStatus* (*CreateEnvWithGlobalThreadPools)(OrtLoggingLevel level, const char* log_id,
                                               const OrtThreadingOptions* options, OrtEnv** out);  // 119
  OrtStatus* (*DisablePerSessionThreads)(OrtSessionOptions* options);
  OrtStatus* (*CreateThreadingOptions)(OrtThreadingOptions** out);
  void (*ReleaseThreadingOptions)(OrtThreadingOptions* options);
  const void* unused_123_129[7];
  OrtStatus* (*AddSessionConfigEntry)(OrtSessionOptions* options, const char* key, const char* value);  // 130
  const void* unused_131_144[14];
  OrtStatus* (*SetLanguageProjection)(const OrtEnv* env, OrtLanguageProjection projection);  // 145
  const void* unused_146;
  OrtStatus* (*SetGlobalIntraOpNumThreads)(OrtThreadingOptions* options, int threads);  // 147
  OrtStatus* (*SetGlobalInterOpNumThreads)(OrtThreadingOptions* options, int threads);
  OrtStatus* (*SetGlobalSpinControl)(OrtThreadingOptions* options, int allow_spinning);
};

struct OrtApiBase {
  const OrtApi* (*GetApi)(std::uint32_t version);
  const char* (*GetVersionString)();
};

extern "C" const OrtApiBase* OrtGetApiBase();

namespace dwsinger2 {

namespace detail {
template <std::size_t Slot>
constexpr std::size_t SLOT_OFFSET = Slot * sizeof(void*);
}  // namespace detail

static_assert(offsetof(OrtApi, CreateStatus) == detail::SLOT_OFFSET<0>);
static_assert(offsetof(OrtApi, GetErrorCode) == detail::SLOT_OFFSET<1>);
static_assert(offsetof(OrtApi, GetErrorMessage) == detail::SLOT_OFFSET<2>);
static_assert(offsetof(OrtApi, CreateEnv) == detail::SLOT_OFFSET<3>);
static_assert(offsetof(OrtApi, CreateSession) == detail::SLOT_OFFSET<7>);
static_assert(offsetof(OrtApi, CreateSessionFromArray) == detail::SLOT_OFFSET<8>);
static_assert(offsetof(OrtApi, Run) == detail::SLOT_OFFSET<9>);
static_assert(offsetof(OrtApi, CreateSessionOptions) == detail::SLOT_OFFSET<10>);
static_assert(offsetof(OrtApi, SetOptimizedModelFilePath) == detail::SLOT_OFFSET<11>);
static_assert(offsetof(OrtApi, SetSessionGraphOptimizationLevel) == detail::SLOT_OFFSET<23>);
static_assert(offsetof(OrtApi, SetIntraOpNumThreads) == detail::SLOT_OFFSET<24>);
static_assert(offsetof(OrtApi, SessionGetInputCount) == detail::SLOT_OFFSET<30>);
static_assert(offsetof(OrtApi, SessionGetOutputCount) == detail::SLOT_OFFSET<31>);
static_assert(offsetof(OrtApi, SessionGetInputTypeInfo) == detail::SLOT_OFFSET<33>);
static_assert(offsetof(OrtApi, SessionGetOutputTypeInfo) == detail::SLOT_OFFSET<34>);
static_assert(offsetof(OrtApi, SessionGetInputName) == detail::SLOT_OFFSET<36>);
static_assert(offsetof(OrtApi, SessionGetOutputName) == detail::SLOT_OFFSET<37>);
static_assert(offsetof(OrtApi, CreateTensorWithDataAsOrtValue) == detail::SLOT_OFFSET<49>);
static_assert(offsetof(OrtApi, CastTypeInfoToTensorInfo) == detail::SLOT_OFFSET<55>);
static_assert(offsetof(OrtApi, GetDimensionsCount) == detail::SLOT_OFFSET<61>);
static_assert(offsetof(OrtApi, GetDimensions) == detail::SLOT_OFFSET<62>);
static_assert(offsetof(OrtApi, CreateCpuMemoryInfo) == detail::SLOT_OFFSET<69>);
static_assert(offsetof(OrtApi, AllocatorFree) == detail::SLOT_OFFSET<76>);
static_assert(offsetof(OrtApi, GetAllocatorWithDefaultOptions) == detail::SLOT_OFFSET<78>);
static_assert(offsetof(OrtApi, ReleaseEnv) == detail::SLOT_OFFSET<92>);
static_assert(offsetof(OrtApi, ReleaseStatus) == detail::SLOT_OFFSET<93>);
static_assert(offsetof(OrtApi, ReleaseMemoryInfo) == detail::SLOT_OFFSET<94>);
static_assert(offsetof(OrtApi, ReleaseSession) == detail::SLOT_OFFSET<95>);
static_assert(offsetof(OrtApi, ReleaseValue) == detail::SLOT_OFFSET<96>);
static_assert(offsetof(OrtApi, ReleaseTypeInfo) == detail::SLOT_OFFSET<98>);
static_assert(offsetof(OrtApi, ReleaseSessionOptions) == detail::SLOT_OFFSET<100>);
static_assert(offsetof(OrtApi, CreateEnvWithGlobalThreadPools) == detail::SLOT_OFFSET<119>);
static_assert(offsetof(OrtApi, DisablePerSessionThreads) == detail::SLOT_OFFSET<120>);
static_assert(offsetof(OrtApi, CreateThreadingOptions) == detail::SLOT_OFFSET<121>);
static_assert(offsetof(OrtApi, ReleaseThreadingOptions) == detail::SLOT_OFFSET<122>);
static_assert(offsetof(OrtApi, AddSessionConfigEntry) == detail::SLOT_OFFSET<130>);
static_assert(offsetof(OrtApi, SetLanguageProjection) == detail::SLOT_OFFSET<145>);
static_assert(offsetof(OrtApi, SetGlobalIntraOpNumThreads) == detail::SLOT_OFFSET<147>);
static_assert(offsetof(OrtApi, SetGlobalInterOpNumThreads) == detail::SLOT_OFFSET<148>);
static_assert(offsetof(OrtApi, SetGlobalSpinControl) == detail::SLOT_OFFSET<149>);

// The API version the declarations above are written for.
inline constexpr std::uint32_t ORT_API_VERSION_USED = 18;

// An error reported by onnxruntime, with its message and error code.
class OrtException : public std::runtime_error {
 public:
  OrtException(const std::string& message, OrtErrorCode code) : std::runtime_error(message), code_(code) {}
  OrtErrorCode GetOrtErrorCode() const { return code_; }

 private:
  OrtErrorCode code_;
};

// The function table of the loaded library; throws OrtException when it does not offer API version 18.
const OrtApi& GetOrtApi();

// Releases a non-null status and throws it as OrtException; a null status is success.
void ThrowOnOrtError(OrtStatus* status);

}  // namespace dwsinger2
