#pragma once

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// A synthesizer seen as a seekable stream of samples at its own rate; positions count samples.
class ISampleSynthesizer : public IParameterOpener, public IInputStreamRandomAccessor {
 public:
  // Writes up to `count` samples; fewer at the end. With a given excitation `destination` holds the
  // excitation samples on entry.
  virtual unsigned long Read(unsigned long count, double* destination) = 0;
  virtual bool UseGivenExcitation() const = 0;
  virtual unsigned long GetSamplingFrequency() const = 0;
  virtual unsigned long GetFramePeriod() const = 0;
};

// A seekable sample stream at the output rate; positions count output samples.
class IRandomAccessSample : public IParameterOpener, public IInputStreamRandomAccessor {
 public:
  // The first `excitation_count` values of `buffer` are excitation samples on entry; on return it
  // holds the samples read, whose number is the result.
  virtual unsigned long Read(unsigned long count, double* buffer, unsigned long excitation_count) = 0;
};

}  // namespace dwsinger2
