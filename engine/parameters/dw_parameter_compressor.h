#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Shifts values and compresses what lies above a threshold, per dimension. Undefined values stay.
//
class ParameterCompressor : public ParameterValueShaper {
 public:
  struct Setting {
    double threshold = 0;
    double shift = 0;
    double rate = 1;
    bool operator==(const Setting&) const = default;
  };

  explicit ParameterCompressor(IRandomAccessParameter<double>& upstream) : ParameterValueShaper(upstream) {}

  // Dimensions before it get the default setting; settings that change nothing are dropped from the
  // end of the table.
  virtual void Set(std::size_t dimension, double threshold, double shift, double rate);
  // Frames narrower than the settings throw SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

  void Clear() { settings_.clear(); }
  const std::vector<Setting>& GetSettings() const { return settings_; }

 private:
  std::vector<Setting> settings_;  // by dimension
};

}  // namespace dwsinger2
