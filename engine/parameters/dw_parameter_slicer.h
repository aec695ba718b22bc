#pragma once

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Passes dimensions [begin, begin + length) of its upstream's frames. The upstream is not owned.
template <typename T>
class ParameterSlicer : public IRandomAccessParameter<T> {
 public:
  ParameterSlicer(IRandomAccessParameter<T>& upstream, std::size_t upstream_width)
      : upstream_(&upstream), buffer_(1, upstream_width) {}

  // Throws SynthesizerException when the range does not fit the upstream's width.
  void Set(std::size_t begin, std::size_t length);

  bool Open(const ILabelWithTime& label) override { return upstream_->Open(label); }
  void Close() override { upstream_->Close(); }
  // Reads one upstream frame at a time; out must be at least `length` wide.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_->Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_->GetPosition(); }

 private:
  IRandomAccessParameter<T>* upstream_;
  std::size_t begin_ = 0;
  std::size_t length_ = 0;
  GeneratedParameters<T> buffer_;  // one frame of the upstream's width
};

extern template class ParameterSlicer<double>;

}  // namespace dwsinger2
