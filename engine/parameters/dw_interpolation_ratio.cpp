/*
 * Rescales mixing weights and lays a table of overrides over the weights of a base source. The
 * base is addressed by phoneme but the table by position, so positions within one phoneme can
 * differ.
 */
#include "engine/parameters/dw_interpolation_ratio.h"

#include <utility>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

void NormalizeRatio(double* weights, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += weights[i];
  for (std::size_t i = 0; i < n; ++i) {
    if (weights[i] < 0) weights[i] = 0;
  }
  // Dividing is impossible here, so each weight gets an equal share: four zeros become 0.25 each.
  if (sum == 0) {
    for (std::size_t i = 0; i < n; ++i) weights[i] += 1.0 / static_cast<double>(n);
  } else if (sum != 1) {
    for (std::size_t i = 0; i < n; ++i) weights[i] /= sum;
  }
}

bool InterpolationRatio::GetRatio(std::size_t index, double* out) const {
  const ITimingInfoGetter::TimingInfo& record = timing_.GetTimingInfo(index);
  if (!record.IsValid()) return false;
  if (!base_.GetRatio(record.phoneme, out)) return false;
  const std::size_t size = Size();
  if (size == 0) return true;
  bool overridden = false;
  // The table may end inside a row: with size 3 and 7 cells, index 2 overrides only out[0] and the
  // rest keep the base weights.
  for (std::size_t k = 0; k < size && index * size + k < table_.size(); ++k) {
    const double value = table_[index * size + k];
    if (value == DW_DONT_OVERWRITE || value == SYNTHESIZER_NO_DATA) continue;
    out[k] = value;
    overridden = true;
  }
  // Without an override the base weights pass through exactly as they came.
  if (overridden) NormalizeRatio(out, size);
  return true;
}

bool InterpolationRatio::IsOverwritingParametersUpdated(const std::vector<double>& table) const {
  if (table.size() != table_.size()) return true;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!(table[i] == table_[i])) return true;
  }
  return false;
}

}  // namespace dwsinger2
