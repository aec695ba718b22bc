#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Writes a code vector (an emotion or timbre code) into a range of dimensions of every frame, mixed
// from one code per ratio source by the weights in force at the frame. Without an upstream it
// writes only its range into the frames it is handed. Neither the ratio source nor the upstream is
// owned.
class CodeGenerator : public IRandomAccessParameter<double> {
 public:
  // The timing getter is taken for the builders' common signature; the ratio source already
  // answers by frame.
  CodeGenerator(ITimingInfoGetter& timing, const IInterpolationRatio& ratio, IRandomAccessParameter<double>* upstream,
                std::size_t first_dimension, std::size_t dimensions);

  // Stores the code of ratio source `index`, zero-padded to the dimensions; false for an index
  // beyond the sources or a code longer than the dimensions.
  bool SetCode(std::size_t index, const std::vector<double>& code);

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Frames narrower than the code range throw SynthesizerException, as does a ratio source that
  // fails; then the frames before it are done and counted in the position.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  const IInterpolationRatio& ratio_;
  IRandomAccessParameter<double>* upstream_;
  std::size_t first_dimension_;
  std::size_t dimensions_;
  std::vector<std::vector<double>> codes_;  // one per ratio source
  std::vector<double> weights_;             // scratch for the ratio source's answer
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
