#pragma once

#include <cstddef>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// A node that rewrites the values of the frames its single upstream produces: opening, closing and
// positioning go to the upstream unchanged. The upstream is not owned.
class ParameterValueShaper : public IRandomAccessParameter<double> {
 public:
  explicit ParameterValueShaper(IRandomAccessParameter<double>& upstream) : upstream_(upstream) {}

  bool Open(const ILabelWithTime& label) override { return upstream_.Open(label); }
  void Close() override { upstream_.Close(); }
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_.GetPosition(); }

 protected:
  IRandomAccessParameter<double>& Upstream() { return upstream_; }

 private:
  IRandomAccessParameter<double>& upstream_;
};

}  // namespace dwsinger2
