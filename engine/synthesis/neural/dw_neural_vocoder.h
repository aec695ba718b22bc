#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/dw_processor_count.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/synthesis/neural/dw_neural_vocoder_module.h"

namespace dwsinger2 {

// Which vocoder pipeline a neural voice's synthesizer builds; NO_USE keeps the signal-processing vocoder.
enum class NeuralVocoderType : std::uint8_t { NO_USE = 0, BASIC = 1, EXCITATION_PRENET = 2 };

// The vocoder network's shape and its runtime module; runs into one module never overlap.
class NeuralVocoderModel {
 public:
  virtual ~NeuralVocoderModel() = default;

  // Stores them; the module is not owned.
  StatusCode Set(INeuralVocoderModule* module, std::uint64_t frame_feature_dimension,
                 std::uint64_t sample_feature_dimension, std::uint64_t recurrent_feature_dimension,
                 std::uint64_t sampling_frequency, std::uint64_t frame_period, std::uint64_t segment_length,
                 std::uint64_t left_margin_length, std::uint64_t right_margin_length);
  void Clear();
  // std::logic_error "NeuralVocoderModel::Run() Not set." without a module; CODE_IO_ERROR when the module fails.
  StatusCode Run(std::uint32_t control, const std::vector<float>& frame_features,
                 const std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                 std::vector<float>& output);

  std::uint64_t GetFrameFeatureDimension() const { return frame_feature_dimension_; }
  std::uint64_t GetSampleFeatureDimension() const { return sample_feature_dimension_; }
  std::uint64_t GetRecurrentFeatureDimension() const { return recurrent_feature_dimension_; }
  std::uint64_t GetSamplingFrequency() const { return sampling_frequency_; }
  std::uint64_t GetFramePeriod() const { return frame_period_; }
  std::uint64_t GetSegmentLength() const { return segment_length_; }
  std::uint64_t GetLeftMarginLength() const { return left_margin_length_; }
  std::uint64_t GetRightMarginLength() const { return right_margin_length_; }

 private:
  std::mutex mutex_;  // held for the whole of one run: the module's session is not reentrant
  INeuralVocoderModule* module_ = nullptr;
  std::uint64_t frame_feature_dimension_ = 0;
  std::uint64_t sample_feature_dimension_ = 0;
  std::uint64_t recurrent_feature_dimension_ = 0;
  std::uint64_t sampling_frequency_ = 0;
  std::uint64_t frame_period_ = 0;
  std::uint64_t segment_length_ = 0;
  std::uint64_t left_margin_length_ = 0;
  std::uint64_t right_margin_length_ = 0;
};

// The vocoder section of a neural voice: its settings and the network behind them.
class NeuralVocoder {
 public:
  static constexpr double DEFAULT_ALPHA = 0.55;
  static constexpr double DEFAULT_MIN_ALPHA = 0.5;
  static constexpr double DEFAULT_MAX_ALPHA = 0.55 + 0.05;
  // The external library gets at most this many threads.
  static constexpr std::uint64_t MAX_LIBRARY_THREADS = 4;

  NeuralVocoder() = default;
  virtual ~NeuralVocoder() = default;
  NeuralVocoder(const NeuralVocoder&) = delete;
  NeuralVocoder& operator=(const NeuralVocoder&) = delete;

  void Clear();
  // Reads the section's configuration record and, for a vocoder that runs on onnxruntime, its model set.
  // CODE_IO_ERROR for a type beyond the known ones, unequal feature lists, segment length 0, margins that
  // fill the segment, an unknown runtime, a missing or refused library and a stream that ends early.
  // `hardware_threads` is how many processors the process may use (0: unknown).
  StatusCode Load(IInputStream& stream, const std::vector<std::string>& folders,
                  unsigned hardware_threads = UsableProcessorCount());

  NeuralVocoderType GetType() const { return type_; }
  std::uint64_t GetGamma() const { return gamma_; }
  double GetAlpha() const { return alpha_; }
  double GetMinAlpha() const { return min_alpha_; }
  double GetMaxAlpha() const { return max_alpha_; }
  const std::vector<std::string>& GetAcousticFeatures() const { return acoustic_features_; }
  const std::vector<std::uint64_t>& GetAcousticFeatureDimensions() const { return acoustic_feature_dimensions_; }
  NeuralVocoderModel& GetModel() { return model_; }
  const NeuralVocoderModel& GetModel() const { return model_; }

 private:
  StatusCode LoadSettings(IInputStream& stream, const std::vector<std::string>& folders, unsigned hardware_threads);

  NeuralVocoderType type_ = NeuralVocoderType::NO_USE;
  std::uint64_t gamma_ = 0;
  double alpha_ = DEFAULT_ALPHA;
  double min_alpha_ = DEFAULT_MIN_ALPHA;
  double max_alpha_ = DEFAULT_MAX_ALPHA;
  std::vector<std::string> acoustic_features_;
  std::vector<std::uint64_t> acoustic_feature_dimensions_;
  NeuralVocoderModel model_;
  std::unique_ptr<INeuralVocoderModule> module_;
};

}  // namespace dwsinger2
