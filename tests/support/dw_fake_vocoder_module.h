#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/synthesis/dw_neural_vocoder_module.h"

namespace dwtest {

// A vocoder module that records the control value of every run and whether any two runs were inside it at once.
class FakeVocoderModule : public dwsinger2::INeuralVocoderModule {
 public:
  void Clear() override {}
  // Copies the first frame feature to the first output; fails when `result` is false.
  bool Run(std::uint32_t control, const std::vector<float>& frame_features, const std::vector<float>& sample_features,
           std::vector<float>& recurrent_state, std::vector<float>& output) override;

  std::vector<std::uint32_t> Controls() const;
  bool Overlapped() const { return overlapped_; }
  bool result = true;

 private:
  std::atomic<int> inside_{0};
  std::atomic<bool> overlapped_{false};
  mutable std::mutex mutex_;            // guards controls_
  std::vector<std::uint32_t> controls_;
};

}  // namespace dwtest
