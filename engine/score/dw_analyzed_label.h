#pragma once

#include <cstddef>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_time.h"

namespace dwsinger2 {

// Context labels, one per phoneme in singing order, as the synthesizers read them. Indexes below
// GetNumPhonemes() only; they are not checked.
class ILabel {
 public:
  virtual ~ILabel() = default;
  virtual size_t GetNumPhonemes() const = 0;
  virtual const AnalyzedContext& GetContext(size_t i) const = 0;
  virtual AnalysisLanguage GetLanguage(size_t i) const = 0;
};

// Labels with the begin and end time of each phoneme, in seconds (LabelTime::NO_TIME when unset).
class ILabelWithTime : public ILabel {
 public:
  virtual double GetBeginTime(size_t i) const = 0;
  virtual double GetEndTime(size_t i) const = 0;
};

// The labels of an analysed score: the label maker appends one line per phoneme.
class AnalyzedLabel : public ILabelWithTime {
 public:
  struct LabelLine {
    AnalyzedContext context;
    AnalysisLanguage language = AnalysisLanguage::UNKNOWN;
    LabelTime time;
  };

  void AddLine(LabelLine line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }

  size_t GetNumPhonemes() const override { return lines_.size(); }
  const AnalyzedContext& GetContext(size_t i) const override { return lines_[i].context; }
  AnalysisLanguage GetLanguage(size_t i) const override { return lines_[i].language; }
  double GetBeginTime(size_t i) const override { return lines_[i].time.GetBeginTime(); }
  double GetEndTime(size_t i) const override { return lines_[i].time.GetEndTime(); }

 private:
  std::vector<LabelLine> lines_;
};

}  // namespace dwsinger2
