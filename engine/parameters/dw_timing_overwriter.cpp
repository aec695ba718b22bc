/*
 * Merges forced state boundaries into those of an optional inner decider, entry by entry. Opening
 * or closing empties the forced list, so it has to be set after Open and before timing is decided.
 */
#include "engine/parameters/dw_timing_overwriter.h"

#include <stdexcept>

namespace dwsinger2 {

bool TimingOverwriter::Open(const ILabelWithTime& label) {
  substitutions_.clear();
  return inner_ == nullptr || inner_->Open(label);
}

void TimingOverwriter::Close() {
  substitutions_.clear();
  if (inner_ != nullptr) inner_->Close();
}

bool TimingOverwriter::DecideTiming(std::size_t first, std::size_t count, std::vector<unsigned long>& out) {
  out.assign(count, IDurationDecider::NOT_SPECIFIED);
  if (inner_ != nullptr && !inner_->DecideTiming(first, count, out)) return false;
  if (out.size() > count)
    throw std::logic_error("TimingOverwriter::DecideTiming() Size of state elapsed timing list is too large.");
  out.resize(count, IDurationDecider::NOT_SPECIFIED);
  // Testing first against the size keeps the unsigned subtraction from wrapping. With 5 forced
  // entries, first = 3 and count = 4, only out[0] and out[1] can be replaced.
  for (std::size_t i = 0; i < count && first < substitutions_.size() && i < substitutions_.size() - first; ++i) {
    if (substitutions_[first + i] != IDurationDecider::NOT_SPECIFIED) out[i] = substitutions_[first + i];
  }
  return true;
}

}  // namespace dwsinger2
