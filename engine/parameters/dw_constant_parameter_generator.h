#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// An endless stream repeating one frame vector.
template <typename T>
class ConstantParameterGenerator : public IRandomAccessParameter<T> {
 public:
  explicit ConstantParameterGenerator(std::vector<T> value, std::string name = {})
      : value_(std::move(value)), name_(std::move(name)) {}

  // The label is not used.
  bool Open(const ILabelWithTime& label) override;
  void Close() override { CloseMyself(); }
  // out must have the value's length, which must not be 0. Never ends.
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override { return position_; }

  const std::string& GetName() const { return name_; }

 protected:
  virtual void CloseMyself() { position_ = 0; }

 private:
  std::vector<T> value_;
  std::size_t position_ = 0;
  std::string name_;
};

extern template class ConstantParameterGenerator<double>;

}  // namespace dwsinger2
