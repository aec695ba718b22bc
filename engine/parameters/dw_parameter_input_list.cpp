/*
 * Runs open, close and seek over a list of inputs, with the first input setting the frame that the
 * rest must follow. The error texts come from the owning node, so a failure reads as that node's
 * own.
 */
#include "engine/parameters/dw_parameter_input_list.h"

#include <stdexcept>

#include "engine/parameters/dw_parameter_cache_base.h"
#include "engine/parameters/dw_synthesizer_exception.h"

namespace dwsinger2 {

void ParameterInputList::PushBack(IRandomAccessParameter<double>* input) {
  if (input == nullptr) throw std::invalid_argument(messages_.null_input);
  inputs_.push_back(input);
}

// An empty list opens successfully, whereas Seek and GetPosition throw on one because they need a
// first input.
bool ParameterInputList::Open(const ILabelWithTime& label) {
  for (IRandomAccessParameter<double>* input : inputs_)
    if (!input->Open(label)) return false;
  return true;
}

void ParameterInputList::Close() {
  for (IRandomAccessParameter<double>* input : inputs_) input->Close();
}

std::size_t ParameterInputList::Seek(int offset, std::ios_base::seekdir direction) {
  if (inputs_.empty()) throw SynthesizerException(messages_.seek_empty);
  const std::size_t position = inputs_.front()->Seek(offset, direction);
  // The others receive the absolute frame the first one reached, not the caller's offset, which
  // could lead each to a different place.
  for (std::size_t i = 1; i < inputs_.size(); ++i) SeekToFrame(*inputs_[i], position, messages_.seek_mismatch);
  return position;
}

std::size_t ParameterInputList::GetPosition() {
  if (inputs_.empty()) throw SynthesizerException(messages_.position_empty);
  return inputs_.front()->GetPosition();
}

}  // namespace dwsinger2
