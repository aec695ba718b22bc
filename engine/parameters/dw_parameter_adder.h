#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_input_list.h"

namespace dwsinger2 {

// The weighted sum of several streams, frame by frame. Values are summed as numbers, undefined ones
// included. The inputs are not owned.
class ParameterAdder : public IRandomAccessParameter<double> {
 public:
  ParameterAdder();

  // A null input throws std::invalid_argument.
  void PushBackGenerator(IRandomAccessParameter<double>* input) { inputs_.PushBack(input); }
  // Input i weighs weights[i], or 1 beyond the list.
  void SetWeights(const std::vector<double>& weights) { weights_ = weights; }
  void Clear();

  bool Open(const ILabelWithTime& label) override { return inputs_.Open(label); }
  void Close() override { inputs_.Close(); }
  // Every input is read, whatever its weight; one that ends early moves the others back with it.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return inputs_.Seek(offset, direction); }
  std::size_t GetPosition() override { return inputs_.GetPosition(); }

 private:
  ParameterInputList inputs_;
  std::vector<double> weights_;
  GeneratedParameters<double> scratch_;
};

}  // namespace dwsinger2
