#pragma once

#include <vector>

namespace dwsinger2 {

// What an application implements to receive a synthesis.
class IDWNotifier {
 public:
  virtual ~IDWNotifier() = default;
  virtual void Begin() = 0;
  // The next block, doubles in 16-bit sample units (full scale ±32,768) at the output rate. Returns
  // the samples accepted: 0 stops the synthesis, and the value is the next block's length.
  virtual unsigned long Synthesized(const std::vector<double>& block) = 0;
  // The synthesis ended with this status code number.
  virtual void End(unsigned long status) = 0;
};

}  // namespace dwsinger2
