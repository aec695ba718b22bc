#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_hmm_timing_generator.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_module_deleter.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwsinger2 {

class HmmStreamParameterGenerator;
class SynthesisConfiguration;
template <typename T>
class ParameterPrefetcher;

// The synthesizer of an HMM voice set: one pull graph from the timing through the parameter streams,
// vibrato, excitation and the vocoder; reading one frame gives one frame period of samples. Only
// language module 0 of the manager sings. Neither the manager nor the analyser is owned; every stage
// of the graph is. Calls are serialised by the caller; only the prefetchers run on the own pool.
class HmmSynthesizer : public IAsyncGenerator, public IParameterCacheReleaser, public ISynthesizer {
 public:
  using ModuleDeleter = dwsinger2::ModuleDeleter<IParameterOpener>;

  // Frame-level overwriters by stream name; none is owned.
  class Overwriter {
   public:
    // Throws std::invalid_argument for null; false when the name is present.
    bool Add(const std::string& name, IParameterOverwriter<double>* overwriter);
    bool IsOverwritingParamterUpdated(const std::string& name, std::size_t index,
                                      const std::vector<double>* values) const;
    // False for an unknown name.
    bool SetParameter(const std::string& name, std::size_t index, const std::vector<double>* values);
    void ClearParameter(const std::string& name, std::size_t index);
    void ClearAllParameters();
    void Clear() { overwriters_.clear(); }
    bool Contains(const std::string& name) const { return overwriters_.count(name) != 0; }

   private:
    std::map<std::string, IParameterOverwriter<double>*> overwriters_;
  };

  HmmSynthesizer(const HmmVoiceSetManager& voices, const LabelAnalyzer& analyzer);
  ~HmmSynthesizer() override;
  HmmSynthesizer(const HmmSynthesizer&) = delete;
  HmmSynthesizer& operator=(const HmmSynthesizer&) = delete;

  // Builds the graph anew: CODE_SUCCESS, or CODE_IO_ERROR with nothing built.
  StatusCode CreateStructure(const SynthesisConfiguration& configuration);
  // Tears the graph down: stops and finalises the pool, destroys every stage newest first and sets
  // ratios, flags and rates back.
  void Clear();

  // Stream access. Without a graph these throw SynthesizerException.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  std::size_t GetFramePeriod() const override;
  std::size_t GetSamplingFrequency() const override;
  // The opened label, times in frames.
  const ILabelWithTime& GetLabel() const override { return label_; }
  // Cleared, a read takes only the frames the output's prefetcher has ready and never makes frames in the
  // reader's thread; without that prefetcher the flag is only answered.
  bool SetBlockFlag(bool block) override;
  bool RealtimeSpeedControl() const override { return realtime_speed_control_; }
  bool ReadsTimingAlongsideReads() const override { return timing_.IsTimingReadGuarded(); }
  void Prefetch() override;
  bool IsPrefetched() override;
  bool IsReadyAhead(std::size_t frames) override;
  void PauseAsyncProcessing() override;
  void ResumeAsyncProcessing() override;
  void SetHeard(bool heard) noexcept override { pool_.SetUrgent(heard); }

  // Stops the background work, newest registration first.
  void StopAsyncProcessing() override;
  // Stops the background work, then drops every cache.
  void ReleaseCache() override;

  // Voice mix, speed and tune.
  bool SetGlobalInterpolationRatio(const std::vector<double>& ratios) override;
  bool SetGlobalTimbreInterpolationRatio(const std::vector<double>& ratios) override;
  const std::vector<double>& GetGlobalInterpolationRatio() const override;
  const std::vector<double>& GetGlobalTimbreInterpolationRatio() const override;
  void SetGlobalSpeedRatio(double ratio) override;
  double GetGlobalSpeedRatio() const override;
  void SetGlobalTimingTune(double tune) override;
  double GetGlobalTimingTune() const override;
  bool SetGlobalChange(ParameterType type, double value) override;
  double GetGlobalChange(ParameterType type) const override;
  // No vocoder shift: true only for a log F0 shift of 0; the change read is always 0.
  bool SetVocoderChange(ParameterType type, double value) override;
  double GetVocoderChange(ParameterType type) const override;
  bool SetVuvThreshold(const std::string& stream, double threshold);

  // Parameters by phoneme, state and frame.
  bool GetPhonemeParameters(ParameterType type, std::vector<double>& values) override;
  bool SetPhonemeParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetPhonemeParameters(ParameterType type) override;
  bool GetStateParameters(ParameterType type, std::vector<double>& values) override;
  bool SetStateParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetStateParameters(ParameterType type) override;
  bool GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds, double end_seconds,
                          bool generate) override;
  bool SetFrameParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetFrameParameters(ParameterType type) override;
  // State durations in seconds, S per phoneme.
  bool GetTimingParameters(std::vector<double>& seconds);
  bool SetTimingParameters(const std::vector<double>& seconds);

  // Lookups; null when absent. GetGenerator searches the extra stages first, then the streams.
  HmmStreamParameterGenerator* GetStreamGenerator(const std::string& name) const;
  IRandomAccessParameter<double>* GetGenerator(const std::string& name) const;
  IParameterChanger<double>* GetChanger(const std::string& name) const;

  // The built graph, for inspection: its last stage (null while not built), its filter and the number
  // of stages it owns.
  IRandomAccessParameter<double>* GetOutput() const { return output_; }
  const IVocoderFilter* GetVocoderFilter() const { return filter_.get(); }
  std::size_t GetNumStages() const { return modules_.Size(); }

 private:
  // The set forms: null values unset.
  bool SetPhonemeParameters(ParameterType type, const std::vector<double>* values);
  bool SetStateParameters(ParameterType type, const std::vector<double>* values);
  bool SetFrameParameters(ParameterType type, const std::vector<double>* values);

  // Stops the background work and forgets the opened label.
  void CloseMyself();
  // Voice set of language module 0, null when it holds no voice.
  const HmmVoiceSet* VoiceSet() const;

  // The graph of CreateStructure; a failure leaves stages for the caller to clear.
  StatusCode Build(const SynthesisConfiguration& configuration);
  StatusCode CreateVocoder(const SynthesisConfiguration& configuration);
  IRandomAccessParameter<double>* CreateAlphaGenerator();
  IRandomAccessParameter<double>* CreateAlphaShift();
  // The stage factories take the last stage and return the new last stage: the given one when the
  // step is not wanted, null on failure.
  IRandomAccessParameter<double>* CreateParameterOverwriter(IRandomAccessParameter<double>* stage,
                                                            const std::string& name,
                                                            const std::vector<double>& minimums,
                                                            const std::vector<double>& maximums);
  IRandomAccessParameter<double>* CreateAlphaAdder(IRandomAccessParameter<double>* alpha,
                                                   IRandomAccessParameter<double>* shift);
  IRandomAccessParameter<double>* CreateGenerationSkipper(IRandomAccessParameter<double>* stage,
                                                          const SynthesisConfiguration& configuration, double fill,
                                                          std::size_t states);
  IRandomAccessParameter<double>* CreatePrefetcher(IRandomAccessParameter<double>* stage, std::size_t vector_length,
                                                   std::size_t frames);
  IRandomAccessParameter<double>* CreateFadeOutMaker(IRandomAccessParameter<double>* stage, std::uint64_t frames);
  IRandomAccessParameter<double>* CreateParameterInterpolator(
      const std::vector<IRandomAccessParameter<double>*>& stages);

  bool AddGeneratorToMap(const std::string& name, IRandomAccessParameter<double>* stage);
  bool AddChangerToMap(const std::string& name, IParameterChanger<double>* changer);

  TaskManager pool_;
  const HmmVoiceSetManager& voices_;
  const LabelAnalyzer& analyzer_;
  std::uint64_t sampling_frequency_ = 0;  // Hz
  std::uint64_t frame_period_ = 0;        // samples
  std::map<std::string, HmmStreamParameterGenerator*> stream_generators_;
  std::vector<IParameterCacheReleaser*> cache_releasers_;  // registration order
  GlobalInterpolationRatio global_ratios_;
  InterpolationRatio phoneme_ratios_;
  HmmTimingGenerator timing_;
  PdfSequenceInfoGenerator state_info_;
  bool realtime_speed_control_ = false;
  std::unique_ptr<IVocoderFilter> filter_;
  IRandomAccessParameter<double>* output_ = nullptr;  // null while no graph is built
  // The prefetcher the output is read from, when there is one.
  ParameterPrefetcher<double>* output_prefetcher_ = nullptr;
  ModuleDeleter modules_;
  Overwriter overwriters_;
  std::map<std::string, IRandomAccessParameter<double>*> generators_;
  std::map<std::string, IParameterChanger<double>*> changers_;
  std::vector<IAsyncGenerator*> async_generators_;  // registration order
  AnalyzedLabel label_;
  std::vector<std::uint64_t> timing_buffer_;
  // The state ends last forced, in frames; set again on every Open. Empty when none are forced.
  std::vector<std::uint64_t> forced_timing_;
  std::vector<double> frame_buffer_;
};

}  // namespace dwsinger2
