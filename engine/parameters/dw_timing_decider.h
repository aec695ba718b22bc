#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_converter_from_duration_to_time.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/parameters/dw_silence_rule.h"

namespace dwsinger2 {

// The timing stream: frame p is phoneme p, a vector of its S + 1 state boundaries in frames. The
// fixed boundaries come from the overwriting decider and are repaired into a non-decreasing list;
// every run of open boundaries between two fixed ones is filled by the duration decider so that it
// ends exactly on the fixed one (or later, when the run cannot shrink that far).
class TimingDecider : public IRandomAccessParameter<unsigned long>, public IParameterCacheReleaser {
 public:
  // Neither the decider nor the overwriting decider (which may be null) is owned.
  TimingDecider(IDurationDecider& decider, std::size_t S, bool allowSkippingStates, ITimingDecider* overwriting);
  ~TimingDecider() override = default;

  // Lets the states of a leading or trailing "sil" (the extractor's field) end where they begin.
  void ShortenSilence(const LabelContextExtractor& extractor) { silence_.SwitchOn(extractor); }
  void UnshortenSilence() { silence_.SwitchOff(); }

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // The next read decides everything again.
  void ReleaseCache() override { cache_.clear(); }
  void Clear() { cache_.clear(); }

  // Throws SynthesizerException when closed.
  unsigned long Seek(int offset, std::ios_base::seekdir direction) override;
  unsigned long GetPosition() override { return position_; }
  // 0 at or past the last phoneme or when a duration decision fails. Throws SynthesizerException
  // when closed, for vectors shorter than S + 1 or when the overwriting decider fails.
  std::size_t Read(std::size_t frames, IParameters<unsigned long>& out) override;

 private:
  void Forget();
  // Fixed boundaries never go backwards and every phoneme keeps at least one frame.
  void RepairCache(std::vector<unsigned long>& boundaries) const;
  // Decides states first .. end − 1 from boundary `first` on and stores their ends.
  bool DecideRun(std::size_t first, std::size_t end, std::size_t target);

  ConverterFromDurationToTime converter_;
  ITimingDecider* overwriting_;
  std::size_t states_;
  bool allow_skipping_states_;
  SilenceRule silence_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  // Empty, or entry 0 = frame 0 and entry k = the end of global state k − 1.
  std::vector<unsigned long> cache_;
  std::vector<unsigned long> run_;  // the ends of one decided run
};

}  // namespace dwsinger2
