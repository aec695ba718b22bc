#pragma once

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Fills the values of one stream that carry no data (exactly SYNTHESIZER_NO_DATA) from a second
// stream kept at the same position. Owns neither stream.
class ParameterPad : public IRandomAccessParameter<double> {
 public:
  ParameterPad(IRandomAccessParameter<double>& generator, IRandomAccessParameter<double>& pad)
      : generator_(&generator), pad_(&pad) {}

  // A generator that refuses leaves the pad unopened.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  // Seeks the generator, then the pad to the same frame.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return generator_->GetPosition(); }

 private:
  IRandomAccessParameter<double>* generator_;
  IRandomAccessParameter<double>* pad_;
  GeneratedParameters<double> pad_buffer_;
};

}  // namespace dwsinger2
