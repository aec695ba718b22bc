/*
 * Passes a change on to a list of changers and answers queries from the front one alone. That
 * answer stands for the others only as long as they are changed through the set and not one by
 * one.
 */
#include "engine/parameters/dw_parameter_changer_set.h"

#include <stdexcept>

#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

template <typename T>
void ParameterChangerSet<T>::PushBack(IParameterChanger<T>* changer) {
  if (changer == nullptr) throw std::invalid_argument("ParameterChangerSet::PushBack() NULL pointer.");
  changers_.push_back(changer);
}

template <typename T>
void ParameterChangerSet<T>::SetChange(std::size_t dimension, T value) {
  if (changers_.empty()) throw SynthesizerException("ParameterChangerSet::GetChange() Cannot set change. No changers.");
  for (IParameterChanger<T>* changer : changers_) changer->SetChange(dimension, value);
}

template <typename T>
T ParameterChangerSet<T>::GetChange(std::size_t dimension) const {
  if (changers_.empty()) throw SynthesizerException("ParameterChangerSet::GetChange() Cannot get change. No changers.");
  return changers_.front()->GetChange(dimension);
}

// The member bodies are in this source, so the double version that the header declares extern has
// to be generated here.
template class ParameterChangerSet<double>;

}  // namespace dwsinger2
