#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/synthesis/neural/dw_onnxruntime_wrapper.h"

namespace dwsinger2 {

// The networks of one model set, each in its own session, and the set's configuration.
//
// Body: the configuration in its binary form; an unsigned 8-bit model count; per model an unsigned 64-bit
// byte size and that many bytes of an ORT-format network. A stand-alone file holds two unsigned 32-bit
// words that mean nothing to the reader, then the body as a scrambled block container.
class OnnxRuntimeModelSet : public IStreamReadable {
 public:
  OnnxRuntimeModelSet() = default;
  ~OnnxRuntimeModelSet() override = default;

  // CODE_IO_ERROR for an empty path or a file that cannot be opened; stream and onnxruntime failures pass on.
  StatusCode Load(const std::string& path);
  // Replaces the set with the body read from the stream. "NUM_THREADS" (absent: -1) is every session's
  // intra-op thread count. A network that does not load, or whose bytes end before its declared size, throws
  // StreamException; the sessions made before it stay in the set.
  IInputStream& FromStream(IInputStream& stream) override;
  void Clear();

  std::size_t GetNumModels() const { return models_.size(); }
  // Per-model calls forward to session m; an m beyond the set throws std::out_of_range.
  std::size_t GetNumInputTensors(std::size_t m) const;
  std::size_t GetNumOutputTensors(std::size_t m) const;
  const char* GetInputName(std::size_t m, std::size_t i) const;
  const char* GetOutputName(std::size_t m, std::size_t i) const;
  bool GetNumInputDimensions(std::size_t m, std::size_t i, std::vector<std::size_t>* dims) const;
  bool GetNumOutputDimensions(std::size_t m, std::size_t i, std::vector<std::size_t>* dims) const;
  std::size_t GetInputSize(std::size_t m, std::size_t i) const;
  std::size_t GetOutputSize(std::size_t m, std::size_t i) const;
  // CODE_LOGIC_ERROR when session m is empty.
  StatusCode Run(std::size_t m, const std::vector<const float*>& inputs, const std::vector<float*>& outputs);
  // Run on the caller's floats themselves (OnnxRuntimeWrapper::RunOnCallerBuffers): runs may overlap.
  StatusCode RunOnCallerBuffers(std::size_t m, const std::vector<const float*>& inputs,
                                const std::vector<float*>& outputs) const;

  const Configuration& GetConfiguration() const { return configuration_; }

 private:
  OnnxRuntimeWrapper& Model(std::size_t m, const char* operation) const;

  Configuration configuration_;
  std::vector<std::unique_ptr<OnnxRuntimeWrapper>> models_;
};

}  // namespace dwsinger2
