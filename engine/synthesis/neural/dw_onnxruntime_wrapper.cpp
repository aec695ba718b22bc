/*
 * Turns ORT-format bytes into an onnxruntime session and runs it on float tensors of fixed shape.
 * Load checks its arguments, drops the previous session, creates the new one and has SetRunParams
 * describe and bind first the inputs, then the outputs. This fills parallel lists, indexed by
 * tensor, that the getters and both run methods rely on. Run copies through the wrapper's own
 * buffers, so runs of one wrapper must not overlap; RunOnCallerBuffers binds the caller's memory
 * for each call and only reads the shared lists.
 */
#include "engine/synthesis/neural/dw_onnxruntime_wrapper.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_processor_count.h"

namespace dwsinger2 {

namespace {

// An ORT-format model is a flatbuffer whose file identifier follows the 4-byte root offset.
constexpr char ORT_FORMAT_IDENTIFIER[] = "ORTM";
constexpr std::size_t ORT_FORMAT_IDENTIFIER_OFFSET = 4;
// The identifier array also holds a terminating zero, which is not part of the comparison.
constexpr std::size_t ORT_FORMAT_IDENTIFIER_SIZE = 4;

// The length test comes first, so input under 8 bytes is refused before memcmp could read past its
// end.
bool IsOrtFormat(const unsigned char* bytes, std::size_t size) {
  return size >= ORT_FORMAT_IDENTIFIER_OFFSET + ORT_FORMAT_IDENTIFIER_SIZE &&
         std::memcmp(bytes + ORT_FORMAT_IDENTIFIER_OFFSET, ORT_FORMAT_IDENTIFIER, ORT_FORMAT_IDENTIFIER_SIZE) == 0;
}

// Options made by onnxruntime and released on every path out of the scope that made them.
template <typename T, OrtStatus* (*OrtApi::*Create)(T**), void (*OrtApi::*Release)(T*)>
class ScopedOptions {
 public:
  // If creation fails the constructor throws and the destructor does not run, so only options that
  // exist are released.
  ScopedOptions() { ThrowOnOrtError((GetOrtApi().*Create)(&options_)); }
  ~ScopedOptions() { (GetOrtApi().*Release)(options_); }
  // A copy would release the same options a second time.
  ScopedOptions(const ScopedOptions&) = delete;
  ScopedOptions& operator=(const ScopedOptions&) = delete;
  T* Get() const { return options_; }

 private:
  T* options_ = nullptr;
};

using SessionOptions =
    ScopedOptions<OrtSessionOptions, &OrtApi::CreateSessionOptions, &OrtApi::ReleaseSessionOptions>;
using ThreadingOptions =
    ScopedOptions<OrtThreadingOptions, &OrtApi::CreateThreadingOptions, &OrtApi::ReleaseThreadingOptions>;

// onnxruntime keeps one environment per process, counted by its holders and made by the first of them, so
// every session of every wrapper shares the intra-op pool made here: one thread per usable processor (the
// caller is one of them), none spinning while idle so that they leave the cores to the audio threads, and no
// inter-op pool.
OrtEnv* AcquireEnvironment() {
  const OrtApi& api = GetOrtApi();
  ThreadingOptions threading;
  ThrowOnOrtError(api.SetGlobalIntraOpNumThreads(threading.Get(), static_cast<int>(UsableProcessorCount())));
  ThrowOnOrtError(api.SetGlobalInterOpNumThreads(threading.Get(), 1));
  ThrowOnOrtError(api.SetGlobalSpinControl(threading.Get(), 0));
  OrtEnv* environment = nullptr;
  // If the process already has an environment, this only adds a holder and the thread settings
  // above have no effect. Each success must be matched by one ReleaseEnv.
  ThrowOnOrtError(api.CreateEnvWithGlobalThreadPools(ORT_LOGGING_LEVEL_FATAL, "Default", threading.Get(),
                                                     &environment));
  return environment;
}

// Releases type information on every path out of PrepareTensor.
class TypeInfo {
 public:
  ~TypeInfo() { GetOrtApi().ReleaseTypeInfo(info_); }
  // For one fill only: a second would overwrite the pointer and leak the first type information.
  OrtTypeInfo** Out() { return &info_; }
  OrtTypeInfo* Get() const { return info_; }

 private:
  OrtTypeInfo* info_ = nullptr;
};

// True for success; a failure status is released.
bool IgnoreError(OrtStatus* status) {
  if (status == nullptr) return true;
  GetOrtApi().ReleaseStatus(status);
  return false;
}

std::out_of_range IndexError(const char* operation) {
  return std::out_of_range(std::string("OnnxRuntimeWrapper::") + operation + "() Index is out of range");
}

// The conversion to size_t relies on PrepareTensor having refused negative dimensions. A scalar
// has rank 0 and gives an empty list.
bool CopyDimensions(const std::vector<std::int64_t>& shape, std::vector<std::size_t>* dims, const char* operation) {
  if (dims == nullptr) {
    throw std::invalid_argument(std::string("OnnxRuntimeWrapper::") + operation + "() Invalid pointer");
  }
  dims->assign(shape.begin(), shape.end());
  return true;
}

}  // namespace

OnnxRuntimeWrapper::OnnxRuntimeWrapper() {
  const OrtApi& api = GetOrtApi();
  // A constructor that throws gets no destructor call, so what was acquired is released here. The
  // pointers start as null, and releasing null has no effect for a step that was not reached.
  try {
    environment_ = AcquireEnvironment();
    ThrowOnOrtError(api.SetLanguageProjection(environment_, ORT_PROJECTION_CPLUSPLUS));
    ThrowOnOrtError(api.CreateCpuMemoryInfo(OrtDeviceAllocator, OrtMemTypeCPU, &memory_info_));
  } catch (...) {
    api.ReleaseMemoryInfo(memory_info_);
    api.ReleaseEnv(environment_);
    throw;
  }
}

OnnxRuntimeWrapper::~OnnxRuntimeWrapper() {
  // Tensors and session go before the memory description and environment they were created with.
  Clear();
  const OrtApi& api = GetOrtApi();
  api.ReleaseMemoryInfo(memory_info_);
  api.ReleaseEnv(environment_);
}

bool OnnxRuntimeWrapper::Load(const unsigned char* bytes, std::size_t size, int threads) {
  // These checks stand before Clear(), which is how a refused call can leave the current session
  // in place. Thread values such as -1, 0 and 4 all pass and lead to the same session.
  if (bytes == nullptr || size == 0 || threads < -1 || !IsOrtFormat(bytes, size)) return false;
  Clear();
  const OrtApi& api = GetOrtApi();
  {
    // The sessions run on the environment's shared pool, so `threads` names no pool of its own.
    SessionOptions options;
    // Without this the session would start a pool of its own instead of using the environment's.
    ThrowOnOrtError(api.DisablePerSessionThreads(options.Get()));
    OrtStatus* status = api.CreateSessionFromArray(environment_, bytes, size, options.Get(), &session_);
    // Any failure comes here, one caused by a broken model included; such a model fails again in
    // the second attempt, and that status is the one thrown.
    if (status != nullptr) {
      // An environment another part of the process made without shared pools refuses such a session; the
      // session then gets intra-op threads of its own, as many as there are usable processors.
      IgnoreError(status);
      // Fresh options are needed because the first ones have per-session threads disabled.
      SessionOptions own_threads;
      ThrowOnOrtError(api.SetIntraOpNumThreads(own_threads.Get(), static_cast<int>(UsableProcessorCount())));
      ThrowOnOrtError(api.CreateSessionFromArray(environment_, bytes, size, own_threads.Get(), &session_));
    }
  }
  // The session exists from here on, so both a false result and an exception must undo it. If the
  // third input has a free dimension, the first two are already bound and Clear() releases them as
  // well.
  try {
    if (SetRunParams()) return true;
  } catch (...) {
    Clear();
    throw;
  }
  Clear();
  return false;
}

// Each successful PrepareTensor adds one entry to every list of its side. After a true result the
// lists are therefore as long as the counts, which is what lets the getters check an index against
// the count alone.
bool OnnxRuntimeWrapper::SetRunParams() {
  const OrtApi& api = GetOrtApi();
  ThrowOnOrtError(api.SessionGetInputCount(session_, &input_count_));
  ThrowOnOrtError(api.SessionGetOutputCount(session_, &output_count_));
  for (std::size_t i = 0; i < input_count_; ++i) {
    if (!PrepareTensor(true, i, inputs_)) return false;
  }
  for (std::size_t i = 0; i < output_count_; ++i) {
    if (!PrepareTensor(false, i, outputs_)) return false;
  }
  return true;
}

bool OnnxRuntimeWrapper::PrepareTensor(bool input, std::size_t index, Tensors& tensors) {
  const OrtApi& api = GetOrtApi();
  OrtAllocator* allocator = nullptr;
  ThrowOnOrtError(api.GetAllocatorWithDefaultOptions(&allocator));
  char* name = nullptr;
  ThrowOnOrtError(input ? api.SessionGetInputName(session_, index, allocator, &name)
                        : api.SessionGetOutputName(session_, index, allocator, &name));
  // Stored at once, so that Clear() can free the name if a later step fails. The second list holds
  // the same pointers in the const form that onnxruntime's Run takes.
  tensors.names.push_back(name);
  tensors.name_pointers.push_back(name);

  TypeInfo type_info;
  ThrowOnOrtError(input ? api.SessionGetInputTypeInfo(session_, index, type_info.Out())
                        : api.SessionGetOutputTypeInfo(session_, index, type_info.Out()));
  // This view belongs to type_info: it must not be released itself or used after type_info is
  // gone.
  const OrtTensorTypeAndShapeInfo* tensor_info = nullptr;
  ThrowOnOrtError(api.CastTypeInfoToTensorInfo(type_info.Get(), &tensor_info));
  if (tensor_info == nullptr) return false;  // not a tensor
  std::size_t rank = 0;
  ThrowOnOrtError(api.GetDimensionsCount(tensor_info, &rank));
  std::vector<std::int64_t> shape(rank);
  ThrowOnOrtError(api.GetDimensions(tensor_info, shape.data(), rank));
  // onnxruntime reports a free dimension as a negative number, which has no fixed buffer size and
  // would become a huge value as size_t.
  if (std::any_of(shape.begin(), shape.end(), [](std::int64_t d) { return d < 0; })) return false;

  // Shape {1, 80, 100} gives 8000 elements. A scalar skips the loop and keeps 1, and a zero
  // dimension gives 0.
  std::size_t count = 1;
  for (std::int64_t d : shape) {
    if (__builtin_mul_overflow(count, static_cast<std::size_t>(d), &count)) return false;
  }
  // The byte size passed below must fit as well, not just the element count.
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(float)) return false;
  tensors.shapes.push_back(shape);
  // The value created below points into this buffer without owning it. When the outer vector
  // grows, the inner vectors are moved and keep their storage, so values bound earlier stay valid.
  std::vector<float>& buffer = tensors.buffers.emplace_back(count, 0.0f);
  OrtValue* value = nullptr;
  ThrowOnOrtError(api.CreateTensorWithDataAsOrtValue(memory_info_, buffer.data(), count * sizeof(float),
                                                     tensors.shapes.back().data(), rank,
                                                     ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &value));
  tensors.values.push_back(value);
  return true;
}

void OnnxRuntimeWrapper::ReleaseTensors(Tensors& tensors) {
  const OrtApi& api = GetOrtApi();
  // Values go first because they point into the buffers, which the reset at the end frees.
  for (OrtValue* value : tensors.values) api.ReleaseValue(value);
  // Runs in the destructor too, so a failure to free a name is dropped rather than thrown.
  OrtAllocator* allocator = nullptr;
  // Names must return to the allocator PrepareTensor got them from, the default one.
  if (!tensors.names.empty() && IgnoreError(api.GetAllocatorWithDefaultOptions(&allocator))) {
    for (char* name : tensors.names) IgnoreError(api.AllocatorFree(allocator, name));
  }
  // Leaves empty lists, so a repeated call finds nothing to release.
  tensors = Tensors{};
}

void OnnxRuntimeWrapper::Clear() {
  ReleaseTensors(inputs_);
  ReleaseTensors(outputs_);
  GetOrtApi().ReleaseSession(session_);
  // A null session is what the getters and run methods take as "nothing loaded".
  session_ = nullptr;
  input_count_ = 0;
  output_count_ = 0;
}

// The session test precedes the index test, so an empty wrapper answers null for any index instead
// of throwing. The name belongs to the wrapper and is valid until Clear() or the next Load that
// gets past its argument checks.
const char* OnnxRuntimeWrapper::GetInputName(std::size_t i) const {
  if (!session_) return nullptr;
  if (i >= input_count_) throw IndexError("GetInputName");
  return inputs_.name_pointers[i];
}

const char* OnnxRuntimeWrapper::GetOutputName(std::size_t i) const {
  if (!session_) return nullptr;
  if (i >= output_count_) throw IndexError("GetOutputName");
  return outputs_.name_pointers[i];
}

// Without a session *dims is left untouched, and a null `dims` is reported only when a session
// exists and the index is valid.
bool OnnxRuntimeWrapper::GetNumInputDimensions(std::size_t i, std::vector<std::size_t>* dims) const {
  if (!session_) return false;
  if (i >= input_count_) throw IndexError("GetInputDimensions");
  return CopyDimensions(inputs_.shapes[i], dims, "GetInputDimensions");
}

bool OnnxRuntimeWrapper::GetNumOutputDimensions(std::size_t i, std::vector<std::size_t>* dims) const {
  if (!session_) return false;
  if (i >= output_count_) throw IndexError("GetOutputDimensions");
  return CopyDimensions(outputs_.shapes[i], dims, "GetOutputDimensions");
}

// The buffer has the length computed in PrepareTensor, so a tensor with a zero dimension also
// answers 0.
std::size_t OnnxRuntimeWrapper::GetInputSize(std::size_t i) const {
  if (!session_) return 0;
  if (i >= input_count_) throw IndexError("GetInputSize");
  return inputs_.buffers[i].size();
}

std::size_t OnnxRuntimeWrapper::GetOutputSize(std::size_t i) const {
  if (!session_) return 0;
  if (i >= output_count_) throw IndexError("GetOutputSize");
  return outputs_.buffers[i].size();
}

bool OnnxRuntimeWrapper::Run(const std::vector<const float*>& inputs, const std::vector<float*>& outputs) {
  if (!session_) return false;
  if (inputs.size() != input_count_) {
    throw std::invalid_argument("OnnxRuntimeWrapper::Run() Given number of inputs differs from expected one");
  }
  if (outputs.size() != output_count_) {
    throw std::invalid_argument("OnnxRuntimeWrapper::Run() Given number of outputs differs from expected one");
  }
  for (std::size_t i = 0; i < input_count_; ++i) {
    // No length comes with the caller's pointer: the tensor's size alone decides how much is read.
    std::copy_n(inputs[i], inputs_.buffers[i].size(), inputs_.buffers[i].begin());
  }
  // The output values are bound to outputs_.buffers, so the results land there. Names and values
  // are matched by position.
  ThrowOnOrtError(GetOrtApi().Run(session_, nullptr, inputs_.name_pointers.data(), inputs_.values.data(),
                                  input_count_, outputs_.name_pointers.data(), output_count_,
                                  outputs_.values.data()));
  // Reached only after a successful run, so a failure leaves the caller's outputs unchanged. Since
  // the inputs were copied beforehand, an output may reuse an input's memory here.
  for (std::size_t i = 0; i < output_count_; ++i) {
    std::copy(outputs_.buffers[i].begin(), outputs_.buffers[i].end(), outputs[i]);
  }
  return true;
}

// Reads only names, shapes and buffer sizes of the wrapper, never the buffers' contents. Load and
// Clear must not run at the same time, as they replace those lists.
bool OnnxRuntimeWrapper::RunOnCallerBuffers(const std::vector<const float*>& inputs,
                                            const std::vector<float*>& outputs) const {
  if (!session_) return false;
  if (inputs.size() != input_count_) {
    throw std::invalid_argument(
        "OnnxRuntimeWrapper::RunOnCallerBuffers() Given number of inputs differs from expected one");
  }
  if (outputs.size() != output_count_) {
    throw std::invalid_argument(
        "OnnxRuntimeWrapper::RunOnCallerBuffers() Given number of outputs differs from expected one");
  }
  const OrtApi& api = GetOrtApi();
  // The values of this run, released on every way out.
  struct Values {
    std::vector<OrtValue*> list;
    ~Values() {
      // Frees the tensor wrappers only; the floats stay the caller's.
      for (OrtValue* value : list) GetOrtApi().ReleaseValue(value);
    }
  } input_values, output_values;
  const auto bind = [&](const Tensors& tensors, std::size_t i, float* data, Values& values) {
    const std::vector<std::int64_t>& shape = tensors.shapes[i];
    OrtValue* value = nullptr;
    // The bound buffer serves just for its length here, so the caller's array must hold that many
    // floats.
    ThrowOnOrtError(api.CreateTensorWithDataAsOrtValue(memory_info_, data, tensors.buffers[i].size() * sizeof(float),
                                                       shape.data(), shape.size(),
                                                       ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &value));
    values.list.push_back(value);
  };
  // With room reserved, adding a created value needs no allocation that could throw and leave it
  // without an owner.
  input_values.list.reserve(input_count_);
  output_values.list.reserve(output_count_);
  // onnxruntime only reads its inputs.
  for (std::size_t i = 0; i < input_count_; ++i) bind(inputs_, i, const_cast<float*>(inputs[i]), input_values);
  for (std::size_t i = 0; i < output_count_; ++i) bind(outputs_, i, outputs[i], output_values);
  // Results are written straight into the caller's memory, so after a failure its contents cannot
  // be relied on.
  ThrowOnOrtError(api.Run(session_, nullptr, inputs_.name_pointers.data(), input_values.list.data(), input_count_,
                          outputs_.name_pointers.data(), output_count_, output_values.list.data()));
  return true;
}

}  // namespace dwsinger2
