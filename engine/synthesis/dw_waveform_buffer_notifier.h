#pragma once

#include <vector>

#include "engine/synthesis/dw_synthesis_notifier.h"

namespace dwsinger2 {

// Collects a synthesis into a caller's vector, emptied when the synthesis begins.
class WaveformBufferNotifier : public ISynthesisNotifier {
 public:
  explicit WaveformBufferNotifier(std::vector<double>& buffer) : buffer_(&buffer) {}

  void Begin(unsigned long sampling_frequency) override;
  unsigned long Synthesized(const std::vector<double>& block) override;
  void End(const StatusCode& status) override;

 private:
  std::vector<double>* buffer_;
};

}  // namespace dwsinger2
