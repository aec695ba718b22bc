#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// A global change of a stream, one value per dimension (a shift, a scale).
template <typename T>
class IParameterChanger {
 public:
  virtual ~IParameterChanger() = default;
  virtual void SetChange(std::size_t dimension, double change) = 0;
  virtual double GetChange(std::size_t dimension) const = 0;
};

// Per-frame substitution curves drawn by the user, one sequence per dimension indexed by frame.
template <typename T>
class IParameterOverwriter {
 public:
  virtual ~IParameterOverwriter() = default;
  // Whether setting this sequence would change the stored one; null stands for an empty sequence.
  virtual bool IsOverwritingParameterSequenceUpdated(std::size_t dimension, const std::vector<T>* sequence) const = 0;
  // Copies the sequence; null empties the stored one.
  virtual void SetSubstitutionParameterSequence(std::size_t dimension, const std::vector<T>* sequence) = 0;
  virtual void ClearSubstitutionParameterSequences() = 0;
};

}  // namespace dwsinger2
