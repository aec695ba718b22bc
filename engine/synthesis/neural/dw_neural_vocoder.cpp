#include "engine/synthesis/neural/dw_neural_vocoder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/synthesis/vocoder/dw_configuration_values.h"

namespace dwsinger2 {
namespace {

// The blank-trimmed items of a ","-separated list; none for an empty value.
std::vector<std::string> GetList(const Configuration& configuration, const std::string& key) {
  std::vector<std::string> items;
  Configuration::ListGetter getter(items, ',');
  configuration.GetList(key, getter);
  for (std::string& item : items) CutBlanks(item);
  return items;
}

}  // namespace

StatusCode NeuralVocoderModel::Set(INeuralVocoderModule* module, std::uint64_t frame_feature_dimension,
                                   std::uint64_t sample_feature_dimension, std::uint64_t recurrent_feature_dimension,
                                   std::uint64_t sampling_frequency, std::uint64_t frame_period,
                                   std::uint64_t segment_length, std::uint64_t left_margin_length,
                                   std::uint64_t right_margin_length) {
  module_ = module;
  frame_feature_dimension_ = frame_feature_dimension;
  sample_feature_dimension_ = sample_feature_dimension;
  recurrent_feature_dimension_ = recurrent_feature_dimension;
  sampling_frequency_ = sampling_frequency;
  frame_period_ = frame_period;
  segment_length_ = segment_length;
  left_margin_length_ = left_margin_length;
  right_margin_length_ = right_margin_length;
  return StatusCode::CODE_SUCCESS;
}

void NeuralVocoderModel::Clear() { Set(nullptr, 0, 0, 0, 0, 0, 0, 0, 0); }

StatusCode NeuralVocoderModel::Run(std::uint32_t control, const std::vector<float>& frame_features,
                                   const std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                                   std::vector<float>& output) {
  if (module_ == nullptr) throw std::logic_error("NeuralVocoderModel::Run() Not set.");
  const std::lock_guard<std::mutex> lock(mutex_);
  return module_->Run(control, frame_features, sample_features, recurrent_state, output)
             ? StatusCode::CODE_SUCCESS
             : StatusCode::CODE_IO_ERROR;
}

void NeuralVocoder::Clear() {
  if (module_ != nullptr) module_->Clear();
  module_.reset();
  model_.Clear();
  acoustic_features_.clear();
  acoustic_feature_dimensions_.clear();
  type_ = NeuralVocoderType::NO_USE;
  gamma_ = 0;
  alpha_ = DEFAULT_ALPHA;
  min_alpha_ = DEFAULT_MIN_ALPHA;
  max_alpha_ = DEFAULT_MAX_ALPHA;
}

StatusCode NeuralVocoder::Load(IInputStream& stream, const std::vector<std::string>& folders,
                               unsigned hardware_threads) {
  Clear();
  try {
    return LoadSettings(stream, folders, hardware_threads);
  } catch (const StreamException&) {
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }
}

StatusCode NeuralVocoder::LoadSettings(IInputStream& stream, const std::vector<std::string>& folders,
                                       unsigned hardware_threads) {
  Configuration configuration;
  stream >> configuration;
  // Only the low 8 bits count; a type no pipeline knows is refused rather than guessed at.
  const auto type = static_cast<std::uint8_t>(GetUnsignedValue(configuration, "NEURAL_VOCODER_TYPE"));
  if (type == 0) return StatusCode::CODE_SUCCESS;
  if (type > static_cast<std::uint8_t>(NeuralVocoderType::EXCITATION_PRENET)) return StatusCode::CODE_IO_ERROR;
  type_ = static_cast<NeuralVocoderType>(type);

  GetValueWhenPresent(configuration, "GAMMA", gamma_);
  GetValueWhenPresent(configuration, "ALPHA", alpha_);
  GetValueWhenPresent(configuration, "MIN_ALPHA", min_alpha_);
  GetValueWhenPresent(configuration, "MAX_ALPHA", max_alpha_);
  acoustic_features_ = GetList(configuration, "ACOUSTIC_FEATURES");
  for (const std::string& dimension : GetList(configuration, "ACOUSTIC_FEATURE_DIMENSIONS")) {
    acoustic_feature_dimensions_.push_back(FromStr<std::uint64_t>(dimension));
  }
  if (acoustic_features_.size() != acoustic_feature_dimensions_.size()) {
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }
  std::uint64_t frame_feature_dimension =
      std::accumulate(acoustic_feature_dimensions_.begin(), acoustic_feature_dimensions_.end(), std::uint64_t{1});
  GetValueWhenPresent(configuration, "FRAME_FEATURE_DIMENSION", frame_feature_dimension);
  const std::uint64_t sample_feature_dimension = GetUnsignedValue(configuration, "SAMPLE_FEATURE_DIMENSION");
  const std::uint64_t recurrent_feature_dimension = GetUnsignedValue(configuration, "RECURRENT_FEATURE_DIMENSION");
  const std::uint64_t sampling_frequency = GetUnsignedValue(configuration, "SAMPLING_FREQUENCY");
  const std::uint64_t frame_period = GetUnsignedValue(configuration, "FRAME_PERIOD");
  const std::uint64_t segment_length = GetUnsignedValue(configuration, "SEGMENT_LENGTH");
  const std::uint64_t left_margin = GetUnsignedValue(configuration, "LEFT_MARGIN_LENGTH");
  const std::uint64_t right_margin = GetUnsignedValue(configuration, "RIGHT_MARGIN_LENGTH");
  // Compared without adding, so that huge margins cannot wrap around.
  if (segment_length == 0 || left_margin >= segment_length || right_margin >= segment_length - left_margin) {
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }

  const std::string runtime = configuration.Get("RUNTIME_TYPE");
  std::unique_ptr<INeuralVocoderModule> module;
  if (runtime == "onnxruntime") {
    auto onnx = std::make_unique<NeuralVocoderOnnxRuntimeModule>();
    const StatusCode status = onnx->Load(stream);
    if (!(status == StatusCode::CODE_SUCCESS)) {
      Clear();
      return status;
    }
    module = std::move(onnx);
  } else if (runtime.empty() || runtime == "dynamic_library") {
    const std::string library_name = configuration.Get("LIBRARY_NAME");
    const std::uint64_t threads = std::clamp<std::uint64_t>(hardware_threads, 1, MAX_LIBRARY_THREADS);
    auto library = std::make_unique<NeuralVocoderModule>();
    if (library_name.empty() ||
        !library->Initialize(library_name.c_str(), threads, segment_length, frame_period, folders)) {
      Clear();
      return StatusCode::CODE_IO_ERROR;
    }
    module = std::move(library);
  } else {
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }
  module_ = std::move(module);
  return model_.Set(module_.get(), frame_feature_dimension, sample_feature_dimension, recurrent_feature_dimension,
                    sampling_frequency, frame_period, segment_length, left_margin, right_margin);
}

}  // namespace dwsinger2
