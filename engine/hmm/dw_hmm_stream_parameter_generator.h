#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_module_deleter.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_parameter_overwriter.h"
#include "engine/parameters/dw_successive_mlpg_window.h"
#include "engine/parameters/dw_timing_info_getter.h"
#include "engine/parameters/dw_vuv_threshold_setter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"

namespace dwsinger2 {

class HmmStream;
class SynthesisConfiguration;

// A label of phonemes without context and without times, for stages that need one frame of a
// context-free model.
class NoContextLabel : public ILabelWithTime {
 public:
  explicit NoContextLabel(std::size_t phonemes) : phonemes_(phonemes) {}
  std::size_t GetNumPhonemes() const override { return phonemes_; }
  const AnalyzedContext& GetContext(std::size_t) const override { return context_; }
  AnalysisLanguage GetLanguage(std::size_t) const override { return AnalysisLanguage::UNKNOWN; }
  double GetBeginTime(std::size_t) const override { return -1.0; }
  double GetEndTime(std::size_t) const override { return -1.0; }

 private:
  AnalyzedContext context_;
  std::size_t phonemes_;
};

// One parameter stream of the HMM synthesizer ("MGC", "LF0", "BAP", "VIB", ...) as frames of L values:
// per state a PDF from each voice's trees, the voices mixed, filtered and edited at state level,
// expanded to frames with the phoneme timing, solved by MLPG, then limited, changed, prefetched and
// overwritten. Owns every stage it creates; the voices, the analyser and the ratios are not owned.
class HmmStreamParameterGenerator : public IRandomAccessParameter<double>,
                                    public IAsyncGenerator,
                                    public IParameterCacheReleaser,
                                    public IParameterChanger<double> {
 public:
  using ModuleDeleter = dwsinger2::ModuleDeleter<IParameterOpener>;

  HmmStreamParameterGenerator(const HmmVoiceSet& voices, const LabelAnalyzer& analyzer,
                              const IInterpolationRatio& ratios);
  ~HmmStreamParameterGenerator() override;
  HmmStreamParameterGenerator(const HmmStreamParameterGenerator&) = delete;
  HmmStreamParameterGenerator& operator=(const HmmStreamParameterGenerator&) = delete;

  // Builds the chain of the named stream. `timing` gives the frames of each phoneme and state,
  // `state_info` one position per state. False when the voices do not fit; a long-phoneme smoothing
  // type the voice does not know throws std::logic_error, after the generator has been cleared.
  bool CreateStructure(const std::string& name, const SynthesisConfiguration& configuration, TaskManager& pool,
                       ITimingInfoGetter& timing, ITimingInfoGetter& state_info);
  // Destroys every stage, newest first, and forgets the stream.
  void Clear();

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

  void StopAsyncProcessing() override;
  void ReleaseCache() override;

  // The stream's global change; a stream without a changer ("BAP") throws SynthesizerException.
  void SetChange(std::size_t dimension, double value) override;
  double GetChange(std::size_t dimension) const override;

  // False for a stream without voicing.
  bool SetVuvThreshold(double threshold);
  // Throws std::invalid_argument for null; false for a stream without voicing or without a stage
  // that decides it.
  bool GetVuvThreshold(double* threshold) const;

  // Forced values of one PDF dimension, one per state; false when forced state values are off.
  bool SetForcedStateParameters(std::size_t index, const std::vector<double>& values);
  void ClearForcedStateParameters(std::size_t index);
  void ClearForcedStateParameters();
  // One value of PDF dimension `index` per state of the opened label, after the state-level edits.
  bool GetStateParameters(std::size_t index, std::vector<double>& values);

  // The frame-level overwriter, null unless forced frame values are on.
  IParameterOverwriter<double>* GetFrameOverwriter() const { return frame_overwriter_; }
  const std::string& GetName() const { return name_; }
  std::uint64_t GetVectorLength() const { return L_; }
  std::uint64_t GetNumWindows() const { return W_; }
  bool IsMsd() const { return msd_; }

 private:
  // Values per PDF frame: means, precisions and, for a stream with voicing, the voiced weight.
  std::size_t PdfVectorLength() const { return 2 * L_ * W_ + (msd_ ? 1 : 0); }

  // The chain of CreateStructure; false with stages left for the caller to clear.
  bool Build(const SynthesisConfiguration& configuration, TaskManager& pool, ITimingInfoGetter& timing,
             ITimingInfoGetter& state_info);
  IRandomAccessParameter<double>* CreateStructureForOneVoice(ITimingInfoGetter& state_info, const HmmStream& stream,
                                                             const SynthesisConfiguration& configuration);
  IRandomAccessParameter<double>* CreateParameterModifier(IRandomAccessParameter<double>* stage,
                                                          ITimingInfoGetter& state_info, const HmmStream& stream);
  IRandomAccessParameter<double>* CreateParameterInterpolator(ITimingInfoGetter& state_info,
                                                              const std::vector<IRandomAccessParameter<double>*>& stages);
  IRandomAccessParameter<double>* CreateMedianFilterForPdfVuv(IRandomAccessParameter<double>* stage,
                                                              ITimingInfoGetter& timing, ITimingInfoGetter& state_info);
  IRandomAccessParameter<double>* CreateSlurSmoother(IRandomAccessParameter<double>* stage,
                                                     ITimingInfoGetter& state_info, const LabelPatternList& patterns);
  IRandomAccessParameter<double>* CreateParameterChanger(IRandomAccessParameter<double>* stage);
  ParameterOverwriter<double>* CreateParameterOverwriter(IRandomAccessParameter<double>* stage);
  IRandomAccessParameter<double>* CreateParameterAligner(IRandomAccessParameter<double>* stage,
                                                         ITimingInfoGetter& timing, std::size_t states);
  IRandomAccessParameter<double>* CreateParameterAlignerWithLongPhonemeSmoother(
      IRandomAccessParameter<double>* stage, ITimingInfoGetter& timing, std::size_t states,
      const SynthesisConfiguration& configuration, unsigned char smoothing_type);
  IRandomAccessParameter<double>* CreateMlpgManager(IRandomAccessParameter<double>* stage, ITimingInfoGetter& timing,
                                                    const HmmStream& stream,
                                                    const SynthesisConfiguration& configuration);
  IRandomAccessParameter<double>* CreateParameterLimitter(const std::string& name,
                                                          IRandomAccessParameter<double>* stage);
  IRandomAccessParameter<double>* CreatePrefetcher(IRandomAccessParameter<double>* stage, TaskManager& pool,
                                                   std::size_t frames);

  const HmmVoiceSet& voices_;
  const LabelAnalyzer& analyzer_;
  const IInterpolationRatio& ratios_;
  ITimingInfoGetter* state_info_ = nullptr;
  ModuleDeleter modules_;
  bool use_max_msd_weight_ = false;
  std::vector<IParameterCacheReleaser*> cache_releasers_;
  ParameterOverwriter<double>* state_overwriter_ = nullptr;
  ParameterOverwriter<double>* frame_overwriter_ = nullptr;
  IParameterChanger<double>* changer_ = nullptr;
  std::vector<IVuvThresholdSetter*> vuv_threshold_setters_;
  IRandomAccessParameter<double>* pdf_output_ = nullptr;
  IRandomAccessParameter<double>* output_ = nullptr;
  std::vector<IAsyncGenerator*> async_generators_;
  std::string name_;
  std::uint64_t L_ = 0;
  std::uint64_t W_ = 0;
  bool msd_ = false;
  SuccessiveMlpgWindow successive_window_;
};

}  // namespace dwsinger2
