#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_parameter_limits.h"

namespace dwsinger2 {

// Substitutes the user's curves for generated values: where a dimension's sequence holds a value for
// the absolute frame other than DW_DONT_OVERWRITE, that value replaces the upstream's. Sequences
// belong to one opened utterance. The upstream is not owned.
template <typename T>
class ParameterOverwriter : public IRandomAccessParameter<T>, public IParameterOverwriter<T> {
 public:
  explicit ParameterOverwriter(IRandomAccessParameter<T>& upstream, ParameterLimits limits = {}, std::string name = {})
      : upstream_(&upstream), limits_(std::move(limits)), name_(std::move(name)) {}

  // Both drop every sequence set before.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<T>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return upstream_->Seek(offset, direction); }
  std::size_t GetPosition() override { return upstream_->GetPosition(); }

  // Compares against the stored values, which are clamped: a value outside the limits always counts.
  bool IsOverwritingParameterSequenceUpdated(std::size_t dimension, const std::vector<T>* sequence) const override;
  // Values other than the two markers are clamped to the dimension's limits.
  void SetSubstitutionParameterSequence(std::size_t dimension, const std::vector<T>* sequence) override;
  void ClearSubstitutionParameterSequences() override;

  const std::string& GetName() const { return name_; }

 protected:
  virtual void CloseMyself() { ClearSubstitutionParameterSequences(); }

 private:
  IRandomAccessParameter<T>* upstream_;
  std::vector<std::unique_ptr<std::vector<T>>> sequences_;  // by dimension; null where none was set
  ParameterLimits limits_;
  std::string name_;
};

extern template class ParameterOverwriter<double>;

}  // namespace dwsinger2
