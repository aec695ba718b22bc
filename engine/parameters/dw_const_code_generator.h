#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Writes one fixed code vector (the speaker code) into a range of dimensions of every frame. Without
// an upstream it writes only its range into the frames it is handed. The upstream is not owned.
class ConstCodeGenerator : public IRandomAccessParameter<double> {
 public:
  // A code whose length differs from `dimensions` throws std::logic_error.
  ConstCodeGenerator(IRandomAccessParameter<double>* upstream, std::size_t first_dimension, std::size_t dimensions,
                     const std::vector<double>& code);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Frames narrower than the code range throw SynthesizerException.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }

 private:
  IRandomAccessParameter<double>* upstream_;
  std::size_t first_dimension_;
  std::vector<double> code_;
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
