/*
 * Reads a configuration and a counted list of networks from a stream, and forwards per-model
 * queries and runs to the wrapper of each network. Load handles the stand-alone file: it passes
 * the two leading words and hands the rest, through the block decryptor, to FromStream. FromStream
 * empties the set first and adds wrappers in stream order, so index m is the m-th stored network,
 * counted from 0. Per-model calls find their wrapper through Model, which checks the index.
 */
#include "engine/synthesis/neural/dw_onnxruntime_model_set.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/foundation/dw_file_stream.h"
#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_size_restricted_input_stream.h"
#include "engine/foundation/dw_stream_block_decryptor.h"

namespace dwsinger2 {

namespace {

const char* const NUM_THREADS_KEY = "NUM_THREADS";
constexpr int DEFAULT_THREADS = -1;

}  // namespace

StatusCode OnnxRuntimeModelSet::Load(const std::string& path) {
  if (path.empty()) return StatusCode::CODE_IO_ERROR;
  InputFile file(path, InputFile::TYPE_BINARY);
  if (!file.IsValid()) return StatusCode::CODE_IO_ERROR;
  std::uint32_t first_word = 0;
  std::uint32_t second_word = 0;
  file >> first_word >> second_word;
  StreamBlockDecryptor body(file);
  FromStream(body);
  // Reached only when FromStream returns; a body that fails to load leaves as an exception, so
  // callers handle both.
  return StatusCode::CODE_SUCCESS;
}

IInputStream& OnnxRuntimeModelSet::FromStream(IInputStream& stream) {
  Clear();
  stream >> configuration_;
  const std::string threads_text = configuration_.Get(NUM_THREADS_KEY);
  // An absent and an empty entry both give -1. The wrapper's Load refuses values below -1, so "-2"
  // fails at the first model.
  const int threads = threads_text.empty() ? DEFAULT_THREADS : FromStr<int>(threads_text);
  std::uint8_t count = 0;
  stream >> count;
  MemoryStream buffer;
  for (unsigned int m = 0; m < count; ++m) {
    unsigned long long size = 0;
    stream >> size;
    // The declared size only limits the view: a corrupt size costs no more memory than the stream holds.
    SizeRestrictedInputStream model_bytes(stream, size);
    buffer.FromStream(model_bytes);
    const std::vector<unsigned char>& bytes = buffer.GetBuffer();
    // A network cut short may still parse, so the shortfall itself is the error.
    if (bytes.size() != size) {
      throw StreamException("OnnxRuntimeModelSet::FromStream() Model " + std::to_string(m) + " declares " +
                            std::to_string(size) + " bytes but the stream ends after " +
                            std::to_string(bytes.size()));
    }
    // Added before it is loaded: if model 2 fails, GetNumModels() is 3 and the last wrapper has no
    // session.
    OnnxRuntimeWrapper& model = *models_.emplace_back(std::make_unique<OnnxRuntimeWrapper>());
    if (!model.Load(bytes.data(), bytes.size(), threads)) {
      throw StreamException("Failed to load ONNX model. ONNX model is broken or ONNXRuntime support is disabled.");
    }
    // The next model reuses the buffer, so a wrapper must not depend on these bytes once its Load
    // has returned.
    buffer.Clear();
  }
  return stream;
}

// Destroys the wrappers with their sessions, which also ends the life of the name pointers they
// handed out.
void OnnxRuntimeModelSet::Clear() {
  configuration_.Clear();
  models_.clear();
}

// Const, yet yields a mutable wrapper, because constness does not reach through unique_ptr;
// `operation` only names the caller in the message.
OnnxRuntimeWrapper& OnnxRuntimeModelSet::Model(std::size_t m, const char* operation) const {
  if (m >= models_.size()) {
    throw std::out_of_range(std::string("OnnxRuntimeModelSet::") + operation + "() Index is out of range");
  }
  return *models_[m];
}

std::size_t OnnxRuntimeModelSet::GetNumInputTensors(std::size_t m) const {
  return Model(m, "GetNumInputTensors").GetNumInputTensors();
}

std::size_t OnnxRuntimeModelSet::GetNumOutputTensors(std::size_t m) const {
  return Model(m, "GetNumOutputTensors").GetNumOutputTensors();
}

const char* OnnxRuntimeModelSet::GetInputName(std::size_t m, std::size_t i) const {
  return Model(m, "GetInputName").GetInputName(i);
}

const char* OnnxRuntimeModelSet::GetOutputName(std::size_t m, std::size_t i) const {
  return Model(m, "GetOutputName").GetOutputName(i);
}

bool OnnxRuntimeModelSet::GetNumInputDimensions(std::size_t m, std::size_t i, std::vector<std::size_t>* dims) const {
  return Model(m, "GetNumInputDimensions").GetNumInputDimensions(i, dims);
}

bool OnnxRuntimeModelSet::GetNumOutputDimensions(std::size_t m, std::size_t i, std::vector<std::size_t>* dims) const {
  return Model(m, "GetNumOutputDimensions").GetNumOutputDimensions(i, dims);
}

std::size_t OnnxRuntimeModelSet::GetInputSize(std::size_t m, std::size_t i) const {
  return Model(m, "GetInputSize").GetInputSize(i);
}

std::size_t OnnxRuntimeModelSet::GetOutputSize(std::size_t m, std::size_t i) const {
  return Model(m, "GetOutputSize").GetOutputSize(i);
}

// Not const, as the wrapper copies through its own buffers: runs of one model must take turns.
StatusCode OnnxRuntimeModelSet::Run(std::size_t m, const std::vector<const float*>& inputs,
                                    const std::vector<float*>& outputs) {
  return Model(m, "Run").Run(inputs, outputs) ? StatusCode::CODE_SUCCESS : StatusCode::CODE_LOGIC_ERROR;
}

StatusCode OnnxRuntimeModelSet::RunOnCallerBuffers(std::size_t m, const std::vector<const float*>& inputs,
                                                   const std::vector<float*>& outputs) const {
  return Model(m, "RunOnCallerBuffers").RunOnCallerBuffers(inputs, outputs) ? StatusCode::CODE_SUCCESS
                                                                              : StatusCode::CODE_LOGIC_ERROR;
}

}  // namespace dwsinger2
