#include "engine/synthesis/neural/dw_neural_vocoder_module.h"

namespace dwsinger2 {

StatusCode NeuralVocoderOnnxRuntimeModule::Load(IInputStream& stream) {
  stream >> model_set_;
  return StatusCode::CODE_SUCCESS;
}

bool NeuralVocoderOnnxRuntimeModule::Run(std::uint32_t, const std::vector<float>& frame_features,
                                         const std::vector<float>& sample_features,
                                         std::vector<float>& recurrent_state, std::vector<float>& output) {
  if (frame_features.empty() || output.empty() || !recurrent_state.empty()) return false;
  return model_set_.Run(0, {sample_features.data(), frame_features.data()}, {output.data()}) ==
         StatusCode::CODE_SUCCESS;
}

void* NeuralVocoderModule::GetEitherFunction(const char* name, const char* fallback) {
  void* function = library_.GetFunction(name);
  return function != nullptr ? function : library_.GetFunction(fallback);
}

bool NeuralVocoderModule::Initialize(const char* library_name, std::uint64_t threads, std::uint64_t segment_length,
                                     std::uint64_t frame_period, const std::vector<std::string>& folders) {
  Clear();
  const std::string name = library_name == nullptr ? std::string() : std::string(library_name);
  if (!library_.Open(name, folders)) return false;
  const auto initialize =
      reinterpret_cast<VocoderInitializeFunction>(GetEitherFunction("InitializeVocoder", "Initialize"));
  const auto run = reinterpret_cast<VocoderRunFunction>(GetEitherFunction("RunNV", "Run"));
  std::vector<char> reply(REPLY_BUFFER_SIZE, '\0');
  if (initialize == nullptr || run == nullptr || initialize(threads, segment_length, frame_period, reply.data()) == 0) {
    library_.Close();
    return false;
  }
  reply.back() = '\0';
  handle_ = ModelLibrary::ReadReply(reply.data(), name);
  if (handle_ == 0) {
    library_.Close();
    return false;
  }
  run_ = run;
  return true;
}

void NeuralVocoderModule::Clear() {
  if (handle_ != 0) {
    const auto finalize = reinterpret_cast<VocoderFinalizeFunction>(GetEitherFunction("FinalizeVocoder", "Finalize"));
    if (finalize != nullptr) finalize(handle_);
  }
  handle_ = 0;
  run_ = nullptr;
  library_.Close();
}

bool NeuralVocoderModule::Run(std::uint32_t control, const std::vector<float>& frame_features,
                              const std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                              std::vector<float>& output) {
  if (run_ == nullptr || frame_features.empty() || output.empty()) return false;
  return run_(handle_, control, frame_features.data(), sample_features.empty() ? nullptr : sample_features.data(),
              recurrent_state.empty() ? nullptr : recurrent_state.data(), output.data()) != 0;
}

}  // namespace dwsinger2
