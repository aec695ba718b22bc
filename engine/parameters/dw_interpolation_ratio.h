#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/parameters/dw_timing_info_getter.h"

namespace dwsinger2 {

// The mixing weights of several sources (speakers, styles) at one position of the utterance.
class IInterpolationRatio {
 public:
  virtual ~IInterpolationRatio() = default;
  // Writes Size() weights to out.
  virtual bool GetRatio(std::size_t index, double* out) const = 0;
  // Resizes out to exactly Size() weights, then fills it.
  virtual bool GetRatio(std::size_t index, std::vector<double>& out) const {
    out.resize(Size());
    return GetRatio(index, out.data());
  }
  virtual std::size_t Size() const = 0;
};

// Makes n weights non-negative and summing to 1: negative weights become 0 and the rest is divided
// by the signed sum taken before that; a sum of exactly 0 adds 1/n to every weight instead.
void NormalizeRatio(double* weights, std::size_t n);

// Lays per-position overrides over another ratio source: the base is asked with the phoneme of the
// position's timing record, and row `index` of the override table replaces the cells it defines,
// after which the weights are normalised again. Neither the base nor the timing getter is owned.
class InterpolationRatio : public IInterpolationRatio {
 public:
  InterpolationRatio(const IInterpolationRatio& base, ITimingInfoGetter& timing) : base_(base), timing_(timing) {}

  using IInterpolationRatio::GetRatio;
  // False, with out untouched, for a position without a valid timing record.
  bool GetRatio(std::size_t index, double* out) const override;
  std::size_t Size() const override { return base_.Size(); }

  // Whether the table differs from the override table in length or any cell (NaN always differs).
  bool IsOverwritingParametersUpdated(const std::vector<double>& table) const;
  // Row-major, Size() cells per position; SYNTHESIZER_NO_DATA and DW_DONT_OVERWRITE override nothing.
  void SetOverwritingParameters(std::vector<double> table) { table_ = std::move(table); }

 private:
  const IInterpolationRatio& base_;
  ITimingInfoGetter& timing_;
  std::vector<double> table_;
};

}  // namespace dwsinger2
