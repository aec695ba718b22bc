#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_interpolation_ratio_converter.h"
#include "engine/parameters/dw_timing_generator_core.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

class HmmDuration;
class HmmModel;
class SynthesisConfiguration;

// Phoneme and state timing from the HMM duration models of the voice sets, one language module per
// analysis language, each module's voices mixed by the interpolation ratios. None of the manager,
// the analyzer or the ratio is owned; every node of the graph it builds is.
class HmmTimingGenerator : public detail::TimingGeneratorCore {
 public:
  HmmTimingGenerator(const HmmVoiceSetManager& voices, const LabelAnalyzer& analyzer, const IInterpolationRatio& ratio);
  ~HmmTimingGenerator() override { Clear(); }

  // Rebuilds the graph from scratch. Bad voice data answers a status and never throws.
  StatusCode CreateStructure(const SynthesisConfiguration& configuration) override;
  void Clear();

  // Releases the aligner, the timing decider and the timing manager, in that order.
  void ReleaseCache() override { ReleaseDecidedTiming(); }

  bool SetBasicGaps(const std::vector<std::string>& gaps);
  bool SetTimingReproducibility(double reproducibility);
  bool SetSpeedRatioInVoice(const std::vector<double>& ratios);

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

  const HmmVoiceSetManager& voices_;
  const LabelAnalyzer& analyzer_;
  const IInterpolationRatio& ratio_;
  std::vector<std::unique_ptr<InterpolationRatioConverter>> converters_;
};

}  // namespace dwsinger2
