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

// Pulls each predicted onset difference towards a basic gap chosen by label pattern: the voice's
// reproducibility r keeps the fraction r of the distance to the gap, then the tune t moves it
// further (t = 1 lands on the gap, 0 keeps it, −1 doubles the distance).
class TimingTuner : public IRandomAccessParameter<double> {
 public:
  // A singing-label pattern (index in the tuner's pool) and its gap in frames.
  struct BasicGap {
    std::uint32_t pattern_index = 0;
    double gap = 0;
  };

  // upstream: the realignment model stream; getter: maps its positions to phonemes; dimension: the
  // value tuned in each vector. Nothing is owned.
  TimingTuner(IRandomAccessParameter<double>& upstream, ITimingInfoGetter& getter, std::size_t dimension);
  ~TimingTuner() override = default;

  // Entries "pattern:gap" (runs of ":" count as one). Stops with false at the first entry that is
  // not two tokens or has an empty pattern, keeping the gaps taken so far. A pattern that does not
  // fit the singing format is taken and fails at Read.
  bool SetBasicGaps(const std::vector<std::string>& entries);
  // False, keeping the value, outside [0, 1].
  bool SetReproducibility(double reproducibility);
  double GetReproducibility() const { return reproducibility_; }
  // False, keeping the value, outside [−1, 1].
  bool SetTune(double tune);
  double GetTune() const { return tune_; }
  const std::vector<BasicGap>& GetBasicGaps() const { return gaps_; }
  // Forgets the label; reproducibility 1, tune 0, no gaps.
  void Clear();

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  unsigned long Seek(int offset, std::ios_base::seekdir direction) override { return upstream_.Seek(offset, direction); }
  unsigned long GetPosition() override { return upstream_.GetPosition(); }
  // Throws SynthesizerException for vectors without the tuned value, when a gap's pattern is not
  // in the pool, or when closed.
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;

 private:
  double GapOf(const AnalyzedContext& context) const;

  IRandomAccessParameter<double>& upstream_;
  ITimingInfoGetter& getter_;
  std::size_t dimension_;
  LabelAnalyzer analyzer_;
  LabelPatternPool pool_;
  double reproducibility_ = 1.0;
  double tune_ = 0.0;
  std::vector<BasicGap> gaps_;
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
