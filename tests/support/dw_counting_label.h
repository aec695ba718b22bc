#pragma once

#include <cstddef>
#include <stdexcept>

#include "engine/score/dw_analyzed_label.h"

namespace dwtest {

// A label that only counts its phonemes, none with fixed times, for sizes too large to write out.
// It has no contexts.
class CountingLabel : public dwsinger2::ILabelWithTime {
 public:
  explicit CountingLabel(std::size_t count) : count_(count) {}

  std::size_t GetNumPhonemes() const override { return count_; }
  const dwsinger2::AnalyzedContext& GetContext(std::size_t) const override {
    throw std::logic_error("CountingLabel has no contexts");
  }
  dwsinger2::AnalysisLanguage GetLanguage(std::size_t) const override {
    return dwsinger2::AnalysisLanguage::UNKNOWN;
  }
  double GetBeginTime(std::size_t) const override { return -1; }
  double GetEndTime(std::size_t) const override { return -1; }

 private:
  std::size_t count_;
};

}  // namespace dwtest
