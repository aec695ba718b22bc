#pragma once

#include <cstddef>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_input_list.h"
#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// Mixes the streams of several HMM voices frame by frame with the interpolation weights of each
// frame's phoneme. Elements inside the max range take the largest value (never below 0) instead of
// the weighted sum, so a frame is voiced when any voice is. Generators whose weights are all 0 over
// a block are not read but still moved past it. Neither the ratio, the timing nor the generators
// are owned.
class HmmParameterInterpolator : public IRandomAccessParameter<double> {
 public:
  // unbiased: every generator weighs 1 / number of generators and the ratio is never asked.
  HmmParameterInterpolator(const IInterpolationRatio& ratio, ITimingInfoGetter& timing, bool unbiased);
  ~HmmParameterInterpolator() override { Clear(); }

  // A null generator throws std::invalid_argument.
  void PushBackGenerator(IRandomAccessParameter<double>* generator) { generators_.PushBack(generator); }
  // The max range becomes [first, first + count).
  void SetRangeToUseMax(std::size_t first, std::size_t count);
  // Empties the max range.
  void UnsetUnbiasedInterpolationWeights() { max_first_ = max_end_ = 0; }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t count, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return generators_.GetPosition(); }

  // Forgets the label and the generators and empties the buffers and the max range.
  void Clear();

 private:
  bool InMaxRange(std::size_t element) const { return element >= max_first_ && element < max_end_; }
  // Fills the weights of phonemes [first, end) and marks the generators to read.
  void DecideWeights(std::size_t first, std::size_t end);

  const IInterpolationRatio& ratio_;
  ITimingInfoGetter& timing_;
  const bool unbiased_;
  ParameterInputList generators_;
  std::size_t max_first_ = 0;
  std::size_t max_end_ = 0;
  const ILabelWithTime* label_ = nullptr;
  GeneratedParameters<double> buffer_;
  std::vector<double> weights_;  // one row of generator weights per phoneme of the block
  std::vector<char> to_read_;    // per generator
};

}  // namespace dwsinger2
