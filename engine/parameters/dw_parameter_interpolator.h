#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_input_list.h"

namespace dwsinger2 {

// The sum of several voices' streams weighted by the interpolation ratios of each frame, one input
// per ratio source entry. Neither the ratio source nor the inputs are owned.
class ParameterInterpolator : public IRandomAccessParameter<double> {
 public:
  explicit ParameterInterpolator(const IInterpolationRatio& ratio);

  // A null input throws std::invalid_argument.
  void PushBackGenerator(IRandomAccessParameter<double>* input) { inputs_.PushBack(input); }
  void Clear() { inputs_.Clear(); }

  // Throws SynthesizerException when the ratio source and the inputs differ in number.
  bool Open(const ILabelWithTime& label) override;
  void Close() override { inputs_.Close(); }
  // Stops at the first frame without ratios or where an input ends.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return inputs_.Seek(offset, direction); }
  std::size_t GetPosition() override { return inputs_.GetPosition(); }

 private:
  const IInterpolationRatio& ratio_;
  ParameterInputList inputs_;
  std::vector<double> weights_;
  GeneratedParameters<double> scratch_;  // one frame
};

}  // namespace dwsinger2
