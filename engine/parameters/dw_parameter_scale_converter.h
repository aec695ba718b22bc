#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_parameter_value_shaper.h"

namespace dwsinger2 {

// Scales values per dimension and then keeps them within optional per-dimension limits. Only the
// dimensions of the scale table are touched; undefined values stay.
class ParameterScaleConverter : public ParameterValueShaper, public IParameterChanger<double> {
 public:
  explicit ParameterScaleConverter(IRandomAccessParameter<double>& upstream) : ParameterValueShaper(upstream) {}

  // Sets table[index], growing the table with `default_value`; the table never ends in a default
  // entry, so setting an index beyond the end to the default changes nothing.
  static void SetParameter(std::vector<double>& table, std::size_t index, double value, double default_value);

  // Scale 1 is the default.
  void SetChange(std::size_t dimension, double scale) override { SetParameter(scales_, dimension, scale, 1.0); }
  double GetChange(std::size_t dimension) const override;
  // Frames narrower than the scale table throw SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;

  // SYNTHESIZER_NO_DATA removes a limit.
  void SetLowerLimit(std::size_t dimension, double limit) {
    SetParameter(lower_limits_, dimension, limit, SYNTHESIZER_NO_DATA);
  }
  void SetUpperLimit(std::size_t dimension, double limit) {
    SetParameter(upper_limits_, dimension, limit, SYNTHESIZER_NO_DATA);
  }
  void Clear();

  const std::vector<double>& GetScales() const { return scales_; }

 private:
  std::vector<double> scales_;
  std::vector<double> lower_limits_;
  std::vector<double> upper_limits_;
};

}  // namespace dwsinger2
