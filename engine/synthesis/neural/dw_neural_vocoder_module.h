#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/synthesis/neural/dw_model_library.h"
#include "engine/synthesis/neural/dw_model_library_reply.h"
#include "engine/synthesis/neural/dw_onnxruntime_model_set.h"

namespace dwsinger2 {

// A runtime that runs a neural vocoder's network on one segment. The caller sizes every vector.
class INeuralVocoderModule {
 public:
  virtual ~INeuralVocoderModule() = default;
  virtual void Clear() = 0;
  virtual bool Run(std::uint32_t control, const std::vector<float>& frame_features,
                   const std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                   std::vector<float>& output) = 0;
};

// The vocoder network as model 0 of an onnxruntime model set; it has no recurrent state and ignores the control.
class NeuralVocoderOnnxRuntimeModule : public INeuralVocoderModule {
 public:
  // Reads the model-set record; a broken network throws.
  StatusCode Load(IInputStream& stream);
  void Clear() override { model_set_.Clear(); }
  // Inputs in the order sample features, frame features. False for empty frame features or output, and for
  // any recurrent state.
  bool Run(std::uint32_t control, const std::vector<float>& frame_features, const std::vector<float>& sample_features,
           std::vector<float>& recurrent_state, std::vector<float>& output) override;

 private:
  OnnxRuntimeModelSet model_set_;
};

// The vocoder network inside an external vocoder library, reached through one session.
class NeuralVocoderModule : public INeuralVocoderModule {
 public:
  NeuralVocoderModule() = default;
  ~NeuralVocoderModule() override { Clear(); }
  NeuralVocoderModule(const NeuralVocoderModule&) = delete;
  NeuralVocoderModule& operator=(const NeuralVocoderModule&) = delete;

  // Opens the library from the folders (see ModelLibrary::Open) and starts a session. False, cleared, when the
  // library cannot be opened, lacks its initialise or run function, refuses to start or fails the handshake.
  bool Initialize(const char* library_name, std::uint64_t threads, std::uint64_t segment_length,
                  std::uint64_t frame_period, const std::vector<std::string>& folders);
  // Ends the session ("FinalizeVocoder" or "Finalize" when exported) and closes the library.
  void Clear() override;
  // False for empty frame features or output; empty sample features and recurrent state go as null.
  bool Run(std::uint32_t control, const std::vector<float>& frame_features, const std::vector<float>& sample_features,
           std::vector<float>& recurrent_state, std::vector<float>& output) override;

 private:
  // The first of the two names the library exports, or null.
  void* GetEitherFunction(const char* name, const char* fallback);

  ModelLibrary library_;
  std::int64_t handle_ = 0;            // 0: no session
  VocoderRunFunction run_ = nullptr;  // null: no session
};

}  // namespace dwsinger2
