#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_duration_decider.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/parameters/dw_timing_decider.h"
#include "engine/parameters/dw_timing_generator.h"
#include "engine/parameters/dw_timing_overwriter.h"
#include "engine/parameters/dw_timing_reader.h"
#include "engine/parameters/dw_timing_tuner.h"

namespace dwsinger2::detail {

// What the HMM and the neural timing generators share once a duration decider exists: the aligner, forced
// timing, timing decider and timing manager behind it, and the operations that reach them. The derived class
// builds what feeds the duration decider. Every node is owned here and positioned in phonemes.
class TimingGeneratorCore : public IAdvancedTimingGenerator {
 public:
  ~TimingGeneratorCore() override = default;

  bool Open(const ILabelWithTime& label) override;
  // Closes the final node and drops the phoneme records.
  void Close() override;
  const TimingInfo& GetTimingInfo(std::size_t frame) override;
  const TimingInfo& GetGeneratedTimingInfo(std::size_t frame) override;
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override;

  void SetSpeedRatio(double ratio) override;
  double GetSpeedRatio() const override;
  bool SetTimingTune(double tune) override;
  double GetTimingTune() const override;

  bool GetTimingParameters(std::vector<unsigned long>& parameters) override;
  // True when the timing manager is the one the workers share.
  bool IsTimingReadGuarded() const override { return guarded_; }
  bool IsForcedTimingParameterUpdated(const std::vector<unsigned long>& parameters) const override;
  // Releases the decided timing first.
  bool SetForcedTimingParameters(const std::vector<unsigned long>& parameters) override;
  void ClearForcedTimingParameters() override;

 protected:
  // `name` begins the texts of the exceptions thrown while nothing is built.
  explicit TimingGeneratorCore(std::string name) : name_(std::move(name)) {}

  template <typename Node>
  Node* Own(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
  }
  // Sets the duration decider's silence rule and variance limit, then builds the aligner (over the tuner when
  // there is one), the overwriter, the timing decider and the timing manager, which becomes the final node.
  // CODE_LOGIC_ERROR when the configuration's variance limit or duration rate is refused.
  StatusCode CreateDecidedTiming(const SynthesisConfiguration& configuration);
  // Releases the aligner, the timing decider and the timing manager, in that order.
  void ReleaseDecidedTiming();
  const std::vector<IParameterCacheReleaser*>& DecidedGroup() const { return decided_; }
  // Forgets every pointer into the graph and deletes its nodes, the last created first.
  void ForgetGraph();

  PdfSequenceInfoGenerator phonemes_{1};  // one position per phoneme
  std::size_t S_ = 0;
  DurationDecider* duration_decider_ = nullptr;
  TimingTuner* tuner_ = nullptr;
  ITimingGenerator* final_ = nullptr;  // the timing manager, or the core finder over it
  IStateEndsReader* state_ends_ = nullptr;  // the timing manager

 private:
  std::string name_;
  std::vector<std::unique_ptr<IParameterOpener>> nodes_;  // creation order
  std::vector<IParameterCacheReleaser*> decided_;
  TimingDecider* timing_decider_ = nullptr;
  TimingOverwriter* overwriter_ = nullptr;
  bool guarded_ = false;
  const ILabelWithTime* label_ = nullptr;  // null while closed
};

}  // namespace dwsinger2::detail
