#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwtest {

// A timed label for node tests, in the tiny format "*-*+*" (previous-current+next phoneme), with a
// language and begin and end times counted in frames, as a synthesizer hands labels to its graph.
class FakeLabel : public dwsinger2::ILabelWithTime {
 public:
  static constexpr const char* FORMAT = "*-*+*";

  struct Line {
    std::string text;  // "a-k+i"
    double begin = -1;  // 0 or below: no fixed time
    double end = -1;
    dwsinger2::AnalysisLanguage language = dwsinger2::AnalysisLanguage::UNKNOWN;
  };

  // Throws std::invalid_argument for a line that does not fit the format.
  explicit FakeLabel(const std::vector<Line>& lines);
  // One line per phoneme with its neighbours ("xx" at both ends); phoneme i ends at ends[i] and
  // begins where phoneme i - 1 ends (phoneme 0 at frame 0). `ends` has one time per phoneme.
  static FakeLabel FromPhonemes(const std::vector<std::string>& phonemes, const std::vector<double>& ends,
                                dwsinger2::AnalysisLanguage language = dwsinger2::AnalysisLanguage::JAPANESE);

  std::size_t GetNumPhonemes() const override { return lines_.size(); }
  const dwsinger2::AnalyzedContext& GetContext(std::size_t i) const override { return contexts_.at(i); }
  dwsinger2::AnalysisLanguage GetLanguage(std::size_t i) const override { return lines_.at(i).language; }
  double GetBeginTime(std::size_t i) const override { return lines_.at(i).begin; }
  double GetEndTime(std::size_t i) const override { return lines_.at(i).end; }

  // The analyser of FORMAT, for extractors and patterns over this label.
  const dwsinger2::LabelAnalyzer& GetAnalyzer() const { return analyzer_; }

 private:
  dwsinger2::LabelAnalyzer analyzer_{FORMAT};
  std::vector<Line> lines_;
  std::vector<dwsinger2::AnalyzedContext> contexts_;
};

}  // namespace dwtest
