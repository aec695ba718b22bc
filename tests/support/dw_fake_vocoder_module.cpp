#include "tests/support/dw_fake_vocoder_module.h"

#include <thread>

namespace dwtest {

bool FakeVocoderModule::Run(std::uint32_t control, const std::vector<float>& frame_features,
                            const std::vector<float>&, std::vector<float>&, std::vector<float>& output) {
  if (inside_.fetch_add(1) != 0) overlapped_ = true;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    controls_.push_back(control);
  }
  // Gives another caller the chance to come in while this run is still inside.
  for (int i = 0; i < 50; ++i) std::this_thread::yield();
  if (!frame_features.empty() && !output.empty()) output[0] = frame_features[0];
  if (inside_.fetch_sub(1) != 1) overlapped_ = true;
  return result;
}

std::vector<std::uint32_t> FakeVocoderModule::Controls() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return controls_;
}

}  // namespace dwtest
