#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Lets its upstream write behind the first `begin` dimensions of the caller's frames.
// The upstream is not owned.
template <typename T>
class ParameterAccessController : public IRandomAccessParameter<T> {
 public:
  ParameterAccessController(IRandomAccessParameter<T>& upstream, std::size_t begin)
      : upstream_(&upstream), begin_(begin) {}

  bool Open(const ILabelWithTime& label) override { return upstream_->Open(label); }
  void Close() override { upstream_->Close(); }
  // out must be wider than the begin dimension; the upstream sees the rest of each frame.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_->Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_->GetPosition(); }

 private:
  IRandomAccessParameter<T>* upstream_;
  std::size_t begin_;
};

extern template class ParameterAccessController<double>;

}  // namespace dwsinger2
