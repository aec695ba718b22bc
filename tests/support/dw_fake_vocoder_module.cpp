/*
 * Stands in for a neural vocoder in tests: Run logs its inputs, notices callers that are inside it
 * together, and fills the output with values a test can predict. Runs and Controls return copies
 * of the log taken under the mutex Run writes it with.
 */
#include "tests/support/dw_fake_vocoder_module.h"

#include <thread>

namespace dwtest {

bool FakeVocoderModule::Run(std::uint32_t control, const std::vector<float>& frame_features,
                            const std::vector<float>& sample_features, std::vector<float>& recurrent_state,
                            std::vector<float>& output) {
  // This count is kept outside the mutex, which would otherwise make callers queue and hide their
  // overlap.
  if (inside_.fetch_add(1) != 0) overlapped_ = true;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    controls_.push_back(control);
    runs_.push_back({control, frame_features, sample_features, recurrent_state});
  }
  // Gives another caller the chance to come in while this run is still inside.
  for (int i = 0; i < 50; ++i) std::this_thread::yield();
  if (frame_period > 0) {
    // With frame_period 4 and left_margin 2, output[9] reads segment frame 2 + 9 / 4 = 4 and adds
    // 9 % 4 = 1; at() throws if the segment is too short.
    for (std::size_t i = 0; i < output.size(); ++i)
      output[i] = frame_features.at((left_margin + i / frame_period) * frame_dimension + feature) +
                  static_cast<float>(i % frame_period);
  } else if (!frame_features.empty() && !output.empty()) {
    output[0] = frame_features[0];
  }
  for (float& value : recurrent_state) value += 1.0f;
  if (inside_.fetch_sub(1) != 1) overlapped_ = true;
  return result;
}

std::vector<FakeVocoderModule::RunRecord> FakeVocoderModule::Runs() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return runs_;
}

std::vector<std::uint32_t> FakeVocoderModule::Controls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return controls_;
}

}  // namespace dwtest
