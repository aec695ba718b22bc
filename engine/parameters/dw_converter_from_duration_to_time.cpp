#include "engine/parameters/dw_converter_from_duration_to_time.h"

namespace dwsinger2 {

void ConverterFromDurationToTime::Reset() {
  target_ = IDurationDecider::NOT_SPECIFIED;
  offset_ = 0;
}

bool ConverterFromDurationToTime::Open(const ILabelWithTime& label) {
  Reset();
  return decider_.Open(label);
}

void ConverterFromDurationToTime::Close() {
  Reset();
  decider_.Close();
}

bool ConverterFromDurationToTime::DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) {
  out.clear();
  if (count == 0) return true;
  if (!decider_.DecideDuration(first, count, target_, out)) return false;
  if (out.empty()) return true;
  out[0] += offset_;
  for (std::size_t k = 1; k < out.size(); ++k) out[k] += out[k - 1];
  return true;
}

}  // namespace dwsinger2
