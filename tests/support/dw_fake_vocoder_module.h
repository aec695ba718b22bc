#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/synthesis/neural/dw_neural_vocoder_module.h"

namespace dwtest {

// A vocoder module that records every run and whether any two runs were inside it at once.
class FakeVocoderModule : public dwsinger2::INeuralVocoderModule {
 public:
  void Clear() override {}
  // Copies the first frame feature to the first output; fails when `result` is false.
  bool Run(std::uint32_t control, const std::vector<float>& frame_features, const std::vector<float>& sample_features,
           std::vector<float>& recurrent_state, std::vector<float>& output) override;

  // One run as the module saw it, with the recurrent state it was handed.
  struct RunRecord {
    std::uint32_t control;
    std::vector<float> frame_features;
    std::vector<float> sample_features;
    std::vector<float> state_in;
  };

  std::vector<std::uint32_t> Controls() const;
  std::vector<RunRecord> Runs() const;
  bool Overlapped() const { return overlapped_; }
  bool result = true;
  // With a frame period set, output frame j, sample s is the value at `feature` of segment frame
  // left_margin + j (frames of frame_dimension values), plus s. Every run adds 1 to each state value.
  std::size_t frame_dimension = 0;
  std::size_t left_margin = 0;
  std::size_t frame_period = 0;
  std::size_t feature = 0;

 private:
  std::atomic<int> inside_{0};
  std::atomic<bool> overlapped_{false};
  mutable std::mutex mutex_;            // guards controls_ and runs_
  std::vector<std::uint32_t> controls_;
  std::vector<RunRecord> runs_;
};

}  // namespace dwtest
