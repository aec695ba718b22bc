#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"

namespace dwsinger2 {

// Scores every position of a timing getter 1 when the phoneme there matches one of the voice's core-phoneme
// patterns and 0 otherwise. Frames have two values: the score, then 0. The getter is not owned.
class DnnRealignmentScore : public IRandomAccessParameter<double> {
 public:
  // The analyzer must outlive the node.
  DnnRealignmentScore(ITimingInfoGetter& timing, const LabelAnalyzer& analyzer) : timing_(timing), pool_(analyzer) {}

  // Closes and replaces the patterns. A pattern that does not fit the analyzer's format leaves no pattern at all
  // and answers false.
  bool SetCorePatterns(const std::vector<std::string>& patterns);
  // True when a core pattern matches the context.
  bool Match(const AnalyzedContext& context) const;

  // Restarts at position 0; always true.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Stops at the first position without a valid timing record.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  // Positions past the end are accepted; a read there delivers nothing.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  // Closes and removes every pattern.
  void Clear();
  void CloseMyself() { Close(); }

 private:
  void RemovePatterns();

  ITimingInfoGetter& timing_;
  LabelPatternPool pool_;
  std::vector<std::uint32_t> patterns_;  // indices into pool_, in the order given
  const ILabelWithTime* label_ = nullptr;  // null while closed
  std::size_t position_ = 0;
};

}  // namespace dwsinger2
