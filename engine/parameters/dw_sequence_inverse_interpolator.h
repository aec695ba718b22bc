#pragma once

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Turns D + 1 values per frame (values and a defined flag) back into D values: a frame whose flag is
// below the threshold (NaN included) becomes SYNTHESIZER_NO_DATA. The upstream is not owned.
template <typename T>
class SequenceInverseInterpolator : public IRandomAccessParameter<T> {
 public:
  static constexpr double THRESHOLD = 0.5;
  // The most frames read from the upstream at once.
  static constexpr std::size_t CHUNK_FRAMES = 256;

  SequenceInverseInterpolator(IRandomAccessParameter<T>& upstream, std::size_t dimensions)
      : upstream_(&upstream), buffer_(1, dimensions + 1) {}

  bool Open(const ILabelWithTime& label) override { return upstream_->Open(label); }
  void Close() override { upstream_->Close(); }
  // out must have D values per frame.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_->Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_->GetPosition(); }

 private:
  IRandomAccessParameter<T>* upstream_;
  GeneratedParameters<T> buffer_;  // a run of upstream frames
};

extern template class SequenceInverseInterpolator<double>;

}  // namespace dwsinger2
