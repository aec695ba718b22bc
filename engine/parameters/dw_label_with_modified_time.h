#pragma once

#include <cstddef>
#include <vector>

#include "engine/score/dw_analyzed_label.h"

namespace dwsinger2 {

// A label whose phoneme times are replaced: phoneme i ends at end time i and begins where phoneme
// i − 1 ends (phoneme 0 at 0). Contexts and languages come from the underlying label.
class LabelWithModifiedTime : public ILabelWithTime {
 public:
  // The label is not owned and must outlive this view. Every end time starts at −1.
  explicit LabelWithModifiedTime(const ILabelWithTime& label)
      : label_(label), end_times_(label.GetNumPhonemes(), -1.0) {}
  ~LabelWithModifiedTime() override = default;

  std::size_t GetNumPhonemes() const override { return label_.GetNumPhonemes(); }
  const AnalyzedContext& GetContext(std::size_t i) const override { return label_.GetContext(i); }
  AnalysisLanguage GetLanguage(std::size_t i) const override { return label_.GetLanguage(i); }
  // Throws std::out_of_range past the last phoneme.
  double GetBeginTime(std::size_t i) const override { return i == 0 ? 0.0 : end_times_.at(i - 1); }
  double GetEndTime(std::size_t i) const override { return end_times_.at(i); }

  // Throws std::out_of_range past the last phoneme.
  void SetEndTime(std::size_t i, double time) { end_times_.at(i) = time; }

 private:
  const ILabelWithTime& label_;
  std::vector<double> end_times_;
};

}  // namespace dwsinger2
