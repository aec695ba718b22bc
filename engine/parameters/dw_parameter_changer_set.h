#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter_edit_interfaces.h"

namespace dwsinger2 {

// Hands one change to several changers at once. The changers are not owned.
template <typename T>
class ParameterChangerSet : public IParameterChanger<T> {
 public:
  // Throws std::invalid_argument for null.
  void PushBack(IParameterChanger<T>* changer);
  // Every changer in list order; throws SynthesizerException when the list is empty.
  void SetChange(std::size_t dimension, T value) override;
  // The first changer's; throws SynthesizerException when the list is empty.
  T GetChange(std::size_t dimension) const override;

 private:
  std::vector<IParameterChanger<T>*> changers_;
};

extern template class ParameterChangerSet<double>;

}  // namespace dwsinger2
