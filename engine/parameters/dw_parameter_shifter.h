#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_parameter_limits.h"

namespace dwsinger2 {

// Adds a global change per dimension to its upstream's values and keeps the results within limits.
// Values that carry no data are left alone. The upstream is not owned.
template <typename T>
class ParameterShifter : public IRandomAccessParameter<T>, public IParameterChanger<T> {
 public:
  explicit ParameterShifter(IRandomAccessParameter<T>& upstream, ParameterLimits limits = {}, std::string name = {})
      : upstream_(&upstream), limits_(std::move(limits)), name_(std::move(name)) {}

  bool Open(const ILabelWithTime& label) override { return upstream_->Open(label); }
  void Close() override { upstream_->Close(); }
  // The change table never ends in a 0 entry: a table of zeros is empty.
  void SetChange(std::size_t dimension, double change) override;
  double GetChange(std::size_t dimension) const override;
  // Only the dimensions of the change table are shifted and limited; out must be at least that wide.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_->Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_->GetPosition(); }

  const std::string& GetName() const { return name_; }

 private:
  IRandomAccessParameter<T>* upstream_;
  std::vector<double> changes_;  // by dimension
  ParameterLimits limits_;
  std::string name_;
};

extern template class ParameterShifter<double>;

}  // namespace dwsinger2
