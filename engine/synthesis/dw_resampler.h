#pragma once

struct SpeexResamplerState_;

namespace dwsinger2 {

// One channel of float samples converted between two rates by speexdsp, with the filter's leading
// zeros skipped so that output sample 0 lines up with input sample 0.
class Resampler {
 public:
  static constexpr unsigned long MINIMUM_SAMPLING_FREQUENCY = 1;
  static constexpr unsigned long MAXIMUM_SAMPLING_FREQUENCY = 192000;
  static constexpr int MINIMUM_QUALITY = 0;
  static constexpr int MAXIMUM_QUALITY = 10;

  Resampler() = default;
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Replaces any state; false when speexdsp refuses the rates or the quality.
  bool Initialize(unsigned long input_rate, unsigned long output_rate, int quality);
  void Finalize();
  // Clears the filter memory; nothing without a state.
  void Reset();

  // All getters and Process throw std::logic_error without a state.
  unsigned long GetInputSamplingFrequency() const;
  unsigned long GetOutputSamplingFrequency() const;
  int GetQuality() const;
  // Filter delay in input / output samples.
  unsigned long GetInputLatency() const;
  unsigned long GetOutputLatency() const;

  // One conversion step: consumes up to `input_count` samples and writes up to `output_capacity`;
  // false for a null pointer, a zero count or a speexdsp error.
  bool Process(const float* input, unsigned long input_count, float* output, unsigned long output_capacity,
               unsigned long* used, unsigned long* written);

 private:
  SpeexResamplerState_* GetState() const;

  SpeexResamplerState_* state_ = nullptr;
};

}  // namespace dwsinger2
