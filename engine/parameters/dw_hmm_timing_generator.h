#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_duration_decider.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_interpolation_ratio_converter.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/parameters/dw_timing_decider.h"
#include "engine/parameters/dw_timing_generator.h"
#include "engine/parameters/dw_timing_overwriter.h"
#include "engine/parameters/dw_timing_tuner.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

class HmmDuration;
class HmmModel;
class SynthesisConfiguration;

// Phoneme and state timing from the HMM duration models of the voice sets, one language module per
// analysis language, each module's voices mixed by the interpolation ratios. None of the manager,
// the analyzer or the ratio is owned; every node of the graph it builds is.
class HmmTimingGenerator : public IAdvancedTimingGenerator {
 public:
  HmmTimingGenerator(const HmmVoiceSetManager& voices, const LabelAnalyzer& analyzer, const IInterpolationRatio& ratio);
  ~HmmTimingGenerator() override { Clear(); }

  // Rebuilds the graph from scratch. Bad voice data answers a status and never throws.
  StatusCode CreateStructure(const SynthesisConfiguration& configuration) override;
  void Clear();

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  const TimingInfo& GetTimingInfo(std::size_t frame) override;
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override;
  // Releases the aligner, the timing decider and the timing manager, in that order.
  void ReleaseCache() override;

  void SetSpeedRatio(double ratio) override;
  double GetSpeedRatio() const override;
  bool SetTimingTune(double tune) override;
  double GetTimingTune() const override;
  bool SetBasicGaps(const std::vector<std::string>& gaps);
  bool SetTimingReproducibility(double reproducibility);
  bool SetSpeedRatioInVoice(const std::vector<double>& ratios);

  bool GetTimingParameters(std::vector<unsigned long>& parameters) override;
  bool IsForcedTimingParameterUpdated(const std::vector<unsigned long>& parameters) const override;
  bool SetForcedTimingParameters(const std::vector<unsigned long>& parameters) override;
  void ClearForcedTimingParameters() override;

 private:
  // Which model of each voice a structure reads.
  enum class ModelKind { STATE_DURATION, PHONEME_DURATION, REALIGNMENT_C, REALIGNMENT_S };

  static const HmmModel& ModelOf(const HmmDuration& duration, ModelKind kind);
  // Null when the structure cannot be built; nodes made on the way stay owned.
  IRandomAccessParameter<double>* CreateModelStructure(ModelKind kind, bool modification, bool unbiased);
  // Null when the module's voices do not fit the ratio.
  IRandomAccessParameter<double>* CreateParameterInterpolator(AnalysisLanguage language,
                                                               const std::vector<IRandomAccessParameter<double>*>& streams,
                                                               bool unbiased);
  template <typename Node>
  Node* Own(std::unique_ptr<Node> node);

  const HmmVoiceSetManager& voices_;
  const LabelAnalyzer& analyzer_;
  const IInterpolationRatio& ratio_;
  PdfSequenceInfoGenerator phonemes_{1};  // one position per phoneme
  std::vector<std::unique_ptr<InterpolationRatioConverter>> converters_;
  std::vector<std::unique_ptr<IParameterOpener>> nodes_;  // creation order; deleted last first
  std::vector<IParameterCacheReleaser*> releasers_;
  std::size_t S_ = 0;
  DurationDecider* duration_decider_ = nullptr;
  TimingDecider* timing_decider_ = nullptr;
  TimingTuner* tuner_ = nullptr;
  TimingOverwriter* overwriter_ = nullptr;
  ITimingGenerator* final_ = nullptr;
  const ILabelWithTime* label_ = nullptr;
};

}  // namespace dwsinger2
