#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/synthesis/neural/dw_onnxruntime_api.h"

namespace dwsinger2 {

// One onnxruntime session made from ORT-format model bytes, with every input and output tensor bound once at
// load time to a zero-filled float buffer of its static shape. Runs copy the caller's floats in and out.
class OnnxRuntimeWrapper {
 public:
  // Joins the process's onnxruntime environment, whose one intra-op pool every session shares, and creates the
  // CPU memory description; onnxruntime failures throw OrtException.
  OnnxRuntimeWrapper();
  virtual ~OnnxRuntimeWrapper();
  OnnxRuntimeWrapper(const OnnxRuntimeWrapper&) = delete;
  OnnxRuntimeWrapper& operator=(const OnnxRuntimeWrapper&) = delete;

  // False, keeping the current session, for null or empty bytes, threads below -1, or bytes that are not an
  // ORT-format model (identifier "ORTM" at offset 4): an ONNX protobuf may name external files, so it never
  // reaches onnxruntime. False, leaving the wrapper empty, when a tensor has a free dimension. A session
  // onnxruntime cannot create throws OrtException and leaves the wrapper empty. The session runs on the
  // environment's shared pool, so `threads` is only checked.
  bool Load(const unsigned char* bytes, std::size_t size, int threads);
  // Releases tensors and session and empties every per-tensor list.
  void Clear();

  std::size_t GetNumInputTensors() const { return session_ ? input_count_ : 0; }
  std::size_t GetNumOutputTensors() const { return session_ ? output_count_ : 0; }
  const char* GetInputName(std::size_t i) const;
  const char* GetOutputName(std::size_t i) const;
  // Resize *dims to the tensor's rank and fill it; false without a session.
  bool GetNumInputDimensions(std::size_t i, std::vector<std::size_t>* dims) const;
  bool GetNumOutputDimensions(std::size_t i, std::vector<std::size_t>* dims) const;
  // Element count of tensor i; 0 without a session.
  std::size_t GetInputSize(std::size_t i) const;
  std::size_t GetOutputSize(std::size_t i) const;

  // One inference: GetInputSize(i) floats are read from inputs[i] and GetOutputSize(i) floats written to
  // outputs[i]. False without a session; std::invalid_argument for a wrong number of pointers.
  bool Run(const std::vector<const float*>& inputs, const std::vector<float*>& outputs);
  // The same inference on the caller's floats themselves, bound for this run only, so that runs of one session
  // may overlap (onnxruntime runs a session from several threads at once). No input may overlap an output.
  bool RunOnCallerBuffers(const std::vector<const float*>& inputs, const std::vector<float*>& outputs) const;

 private:
  // Per-tensor names, shapes, buffers and bound values of one side of the network.
  struct Tensors {
    std::vector<char*> names;  // allocated by onnxruntime's default allocator
    std::vector<const char*> name_pointers;
    std::vector<std::vector<std::int64_t>> shapes;
    std::vector<std::vector<float>> buffers;  // never resized while the values point into them
    std::vector<OrtValue*> values;
  };

  // Reads names and shapes and binds the buffers; false at the first free dimension.
  bool SetRunParams();
  bool PrepareTensor(bool input, std::size_t index, Tensors& tensors);
  void ReleaseTensors(Tensors& tensors);

  OrtEnv* environment_ = nullptr;
  OrtMemoryInfo* memory_info_ = nullptr;
  OrtSession* session_ = nullptr;
  std::size_t input_count_ = 0;
  std::size_t output_count_ = 0;
  Tensors inputs_;
  Tensors outputs_;
};

}  // namespace dwsinger2
