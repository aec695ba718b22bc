#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// The inputs of a node that combines several streams frame by frame and keeps them at one position.
// The inputs are not owned. Each operation names the words its node reports failures with.
class ParameterInputList {
 public:
  struct Messages {
    const char* null_input;      // PushBack of a null pointer (std::invalid_argument)
    const char* seek_empty;      // Seek without inputs
    const char* seek_mismatch;   // an input ends at another position than the first
    const char* position_empty;  // GetPosition without inputs
  };

  explicit ParameterInputList(const Messages& messages) : messages_(messages) {}

  void PushBack(IRandomAccessParameter<double>* input);
  void Clear() { inputs_.clear(); }
  bool Empty() const { return inputs_.empty(); }
  std::size_t Size() const { return inputs_.size(); }
  IRandomAccessParameter<double>& operator[](std::size_t i) const { return *inputs_[i]; }

  // Opens the inputs in order and stops at the first that fails (those before it stay open).
  bool Open(const ILabelWithTime& label);
  void Close();
  // Seeks the first input, then every other to where the first went.
  std::size_t Seek(int offset, std::ios_base::seekdir direction);
  std::size_t GetPosition();

 private:
  Messages messages_;
  std::vector<IRandomAccessParameter<double>*> inputs_;
};

}  // namespace dwsinger2
