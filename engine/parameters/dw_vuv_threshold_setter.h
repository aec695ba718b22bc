#pragma once

#include <algorithm>

namespace dwsinger2 {

// The threshold of a voiced/unvoiced decision, in [0, 1]; each implementer states its comparison.
class IVuvThresholdSetter {
 public:
  static constexpr double DEFAULT_VUV_THRESHOLD = 0.5;

  virtual ~IVuvThresholdSetter() = default;
  // Stores the threshold clamped to [0, 1].
  virtual void SetVuvThreshold(double threshold) = 0;
  virtual double GetVuvThreshold() const = 0;

  static double ClampVuvThreshold(double threshold) { return std::clamp(threshold, 0.0, 1.0); }
};

}  // namespace dwsinger2
