#pragma once

#include <cstddef>

#include "engine/foundation/dw_stream.h"

namespace dwsinger2 {

class ILabelWithTime;

// A value that carries no data, such as log F0 in an unvoiced frame.
inline constexpr double SYNTHESIZER_NO_DATA = -10000000000.0;
// A cell of an edit table that keeps the generated value.
inline constexpr double DW_DONT_OVERWRITE = -20000000000.0;

// Prepares a node for one utterance and drops the utterance again.
class IParameterOpener {
 public:
  virtual ~IParameterOpener() = default;
  // The label stays owned by the caller and must outlive the open period.
  virtual bool Open(const ILabelWithTime& label) = 0;
  virtual void Close() = 0;
};

// Frames of one vector length, read through vector pointers; frames need not be contiguous.
template <typename T>
class IConstParameters {
 public:
  virtual ~IConstParameters() = default;
  virtual const T* FrameParameterVector(std::size_t frame) const = 0;
  virtual std::size_t GetParameterVectorLength() const = 0;
};

template <typename T>
class IParameters : public IConstParameters<T> {
 public:
  using IConstParameters<T>::FrameParameterVector;
  virtual T* FrameParameterVector(std::size_t frame) = 0;
};

// Delivers frames from its position on; a count below the one asked for means the stream ends.
template <typename T>
class IRandomAccessParameterReader : public IInputStreamRandomAccessor {
 public:
  virtual std::size_t Read(std::size_t frames, IParameters<T>& out) = 0;
};

// A pull-stream node: opened with a label, read frame by frame, positioned by frame.
template <typename T>
class IRandomAccessParameter : public IParameterOpener, public IRandomAccessParameterReader<T> {};

}  // namespace dwsinger2
