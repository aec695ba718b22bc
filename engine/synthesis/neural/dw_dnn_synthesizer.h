#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_task_manager.h"
#include "engine/parameters/dw_async_generator.h"
#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_interpolation_ratio.h"
#include "engine/parameters/dw_module_deleter.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_parameter_cache_interfaces.h"
#include "engine/parameters/dw_parameter_changer_set.h"
#include "engine/parameters/dw_parameter_edit_interfaces.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/parameters/dw_timing_generator.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/synthesis/neural/dw_dnn_engine.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/neural/dw_model_type.h"
#include "engine/synthesis/vocoder/dw_excitation_type.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "engine/synthesis/vocoder/dw_vocoder_filter.h"

namespace dwsinger2 {

class DnnLabelCompiler;
class DnnModel;
class DnnVoice;
class ExcitationGenerator;
class HmmVoiceSetManager;
class LabelAnalyzer;
class LabelContextExtractor;
class NeuralVocoder;
class ParameterContainer;
class SynthesisConfiguration;
class Vocoder;
template <typename T>
class ParameterOverwriter;
template <typename T>
class ParameterPrefetcher;
template <typename T>
class ExclusiveBackgroundCache;
template <typename T>
class GenerationSkipper;

namespace detail {
class DnnSynthesizerTestView;
}

// Reads the voice's time interpolation type: 0 and 1 are written to shift and answer true; any other
// value answers false and leaves shift alone.
bool GetTimeShift(const DnnVoice& voice, std::size_t& shift);

// The synthesizer of a neural voice: owns the voice's whole pull graph, from phoneme timing through
// the networks and the feature shaping to the vocoder, and serves it as an ISynthesizer. The voice,
// the HMM voice sets, the neural vocoder and the label analyzer are bound for the object's life and
// outlive it. One thread drives it at a time; the graph's caches fill on its own task pool.
class DnnSynthesizer : public IAsyncGenerator, public IParameterCacheReleaser, public ISynthesizer {
 public:
  using Node = IRandomAccessParameter<double>;
  using Cache = IParameterCache<double>;
  using ReleaseList = std::vector<IParameterCacheReleaser*>;

  // The levels of the graph's caches, in dependency order: releasing one releases every later one.
  enum class CacheLevel : std::size_t {
    CONVERTED_LANGUAGE_FEATURE = 0,
    GENERATED_TIMING,
    MODIFIED_TIMING,
    GENERATED_ACOUSTIC_FEATURE,
    ORIGINAL_ACOUSTIC_FEATURE,
    MODIFIED_ACOUSTIC_FEATURE,
    VOCODER,
  };
  static constexpr std::size_t CACHE_LEVELS = 7;

  // One engine per network of the voice, keyed by model type and language.
  class EngineManager {
   public:
    EngineManager() = default;
    virtual ~EngineManager() { Finalize(); }
    EngineManager(const EngineManager&) = delete;
    EngineManager& operator=(const EngineManager&) = delete;

    // Finalize, then an engine for every language's UNIQUE_CTXNN in the voice's order, COMMON_CTXNN
    // when the voice has one, and FFNN, CNN1 and CNN2; stops at the first failure and answers it.
    StatusCode Initialize(DnnVoice& voice);
    // CODE_INVALID_INPUT_ERROR when the voice has no such model or the key is taken.
    StatusCode SetEngine(DnnVoice& voice, ModelType type, AnalysisLanguage language);
    // The engine of exactly that key; else, for a language other than 0, the engine of language 0.
    DnnEngine* GetEngine(ModelType type, AnalysisLanguage language);
    const DnnEngine* GetEngine(ModelType type, AnalysisLanguage language) const;
    void Finalize();

   private:
    std::map<ModelIdentifier, std::unique_ptr<DnnEngine>> engines_;
  };

  // The user-edit overwriters of the graph by name; the node list owns them.
  class Overwriter {
   public:
    // Throws std::invalid_argument for null; false, keeping the first, for a taken name.
    bool Add(const std::string& name, IParameterOverwriter<double>* overwriter);
    bool HasOverwriter(const std::string& name) const;
    // False for an unknown name.
    bool IsOverwritingParameterUpdated(const std::string& name, std::size_t index,
                                       const std::vector<double>* values) const;
    // Answers whether the name exists.
    bool SetParameter(const std::string& name, std::size_t index, const std::vector<double>* values);
    void ClearParameter(const std::string& name, std::size_t index);
    void ClearAllParameters();
    void Clear() { overwriters_.clear(); }

   private:
    std::map<std::string, IParameterOverwriter<double>*> overwriters_;
  };

  DnnSynthesizer(DnnVoice& voice, const HmmVoiceSetManager& hmm_voices, NeuralVocoder& neural_vocoder,
                 const LabelAnalyzer& analyzer);
  ~DnnSynthesizer() override;
  DnnSynthesizer(const DnnSynthesizer&) = delete;
  DnnSynthesizer& operator=(const DnnSynthesizer&) = delete;

  // Building the graph. Both begin with Clear.
  StatusCode CreateStructure(const SynthesisConfiguration& configuration);
  StatusCode CreateTimingStructure(const SynthesisConfiguration& configuration);
  // Deletes the graph and returns every member to its state after construction.
  void Clear();

  // IAsyncGenerator and IParameterCacheReleaser.
  // Stops every cache and prefetcher, the last registered first.
  void StopAsyncProcessing() override;
  // Stops, releases all seven levels, then the timing generator's own caches.
  void ReleaseCache() override;

  // ISynthesizer.
  bool UseGivenExcitation() const override { return use_given_excitation_; }
  std::size_t ReadPartOfFrameWithGivenExcitation(std::size_t frame, std::size_t offset, std::size_t count,
                                                 double* samples) override;
  std::size_t GetFramePeriod() const override;
  std::size_t GetSamplingFrequency() const override;
  // Stores the label with its times converted to frames and opens the graph on it.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  // A move to frame 0 also restarts the vocoder side.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;
  const ILabelWithTime& GetLabel() const override { return label_; }
  bool SetBlockFlag(bool block) override;
  bool SetGlobalInterpolationRatio(const std::vector<double>& weights) override;
  bool SetGlobalTimbreInterpolationRatio(const std::vector<double>& weights) override;
  const std::vector<double>& GetGlobalInterpolationRatio() const override;
  const std::vector<double>& GetGlobalTimbreInterpolationRatio() const override;
  void SetGlobalSpeedRatio(double ratio) override;
  double GetGlobalSpeedRatio() const override;
  void SetGlobalTimingTune(double tune) override;
  double GetGlobalTimingTune() const override;
  bool SetGlobalChange(ParameterType type, double value) override;
  double GetGlobalChange(ParameterType type) const override;
  bool SetVocoderChange(ParameterType type, double value) override;
  double GetVocoderChange(ParameterType type) const override;
  bool GetPhonemeParameters(ParameterType type, std::vector<double>& values) override;
  bool SetPhonemeParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetPhonemeParameters(ParameterType type) override;
  bool GetStateParameters(ParameterType type, std::vector<double>& values) override;
  bool SetStateParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetStateParameters(ParameterType type) override;
  bool GetFrameParameters(ParameterType type, std::vector<double>& values, double begin_seconds,
                          double end_seconds, bool generate) override;
  bool SetFrameParameters(ParameterType type, const std::vector<double>& values) override;
  bool UnsetFrameParameters(ParameterType type) override;
  // Reads `count` frames from `begin` of the named cache (with `generate` false only what it holds) or,
  // failing that, of the named generator, and copies the container's columns of each into its rows.
  // `vector_length` is the generator's; a cache reads with its own. False for a count of 0, a container
  // without output or an unknown name; `read` gets the frames read.
  bool ReadFrameParameters(const std::string& name, std::size_t begin, std::size_t count, std::size_t vector_length,
                           bool generate, ParameterContainer& container, std::size_t* read);
  bool RealtimeSpeedControl() const override { return realtime_speed_control_; }
  bool ReadsTimingAlongsideReads() const override {
    return timing_generator_ && timing_generator_->IsTimingReadGuarded();
  }
  void Prefetch() override;
  bool IsPrefetched() override;
  bool IsReadyAhead(std::size_t frames) override;
  void PauseAsyncProcessing() override;
  void ResumeAsyncProcessing() override;
  void SetHeard(bool heard) noexcept override { task_pool_.SetUrgent(heard); }

  // Each releases its own list, then the next level; the vocoder level is the last.
  virtual void ReleaseCacheAfterConvertedLanguageFeatureLevel();
  virtual void ReleaseCacheAfterGeneratedTimingLevel();
  virtual void ReleaseCacheAfterModifiedTimingLevel();
  virtual void ReleaseCacheAfterGeneratedAcousticFeatureLevel();
  virtual void ReleaseCacheAfterOriginalAcousticFeatureLevel();
  virtual void ReleaseCacheAfterModifiedAcousticFeatureLevel();
  virtual void ReleaseCacheAfterVocoderLevel();

  // Registries and common construction.
  // Interpolation ratios and the timing generator, shared by both builds. CODE_LOGIC_ERROR, changing
  // nothing, while a timing generator is built: Clear first.
  StatusCode CreateCommonStructure(const SynthesisConfiguration& configuration);
  // Whether the voice has every network a full graph needs.
  bool CheckVoice() const;
  // False when the name is taken.
  bool AddGeneratorToMap(const std::string& name, Node& node);
  Node* GetGenerator(const std::string& name);
  // False for a null cache, an empty name or a taken name.
  bool AddCacheToMap(const std::string& name, Cache* cache);
  Cache* GetCache(const std::string& name);
  // The width of an acoustic feature, summed over its numbered parts name0, name1, ... and the
  // feature of exactly that name.
  std::size_t GetDimensions(const std::string& name) const;

  // Graph-building members. Each returns the new node, or its input unchanged when the feature is
  // switched off; a null input gives null and builds nothing; every node it makes is owned by the
  // node list (caches by the cache list) before it is returned.

  // Networks and contexts.
  Node* CreateStateAndPhonemeContextConverter(Node* node, ITimingInfoGetter& getter, const DnnLabelCompiler& compiler);
  Node* CreateFrameContextConverter(Node* node, ITimingInfoGetter& getter, const DnnLabelCompiler& compiler);
  Node* CreateDnnParameterConverter(Node* node, ITimingInfoGetter& getter, DnnEngine& engine, std::size_t skip,
                                    std::size_t inputs, std::size_t outputs, std::size_t multiple, const char* name);
  Node* CreateLanguageSelector(ITimingInfoGetter& getter, const std::vector<AnalysisLanguage>& languages,
                               const std::vector<Node*>& nodes);
  Node* CreateParameterConcatenator(const std::vector<Node*>& nodes, const std::vector<std::size_t>& widths);
  Node* CreateParameterSlicer(Node* node, std::size_t width, std::size_t begin, std::size_t length);
  Node* CreateCrossfader(Node* node, ITimingInfoGetter& getter, std::size_t width, std::size_t segment,
                         std::size_t overlap, ReleaseList& releasers);
  Node* CreateSpeakerContextGenerator(Node* node);
  Node* CreateEmotionContextGenerator(Node* node, ITimingInfoGetter& getter);
  Node* CreateTimbreContextGenerator(Node* node, ITimingInfoGetter& getter);
  Node* CreateScoreLogF0Generator(Node* node, ITimingInfoGetter& getter, const LabelContextExtractor& extractor);
  // The network steps of the whole build, called in this order. Each answers CODE_INVALID_INPUT_ERROR at the
  // first node it cannot make, a missing network, compiler or engine, or a CNN segment of 200 frames or less.
  // The FFNN compiler's state and phoneme context over the PDF timing, as the top node: the timing-only
  // graph, and the FFNN input of a voice without languages.
  StatusCode CreateLabelFeatures();
  // Context networks over the PDF timing; the top node becomes their joined output.
  StatusCode CreateContextNetworks();
  // FFNN over the top node and its cache; CNN1 over the assembled frame input, its crossfader (the new top
  // node) and its cache.
  StatusCode CreateFfnnAndCnn1(const SynthesisConfiguration& configuration);
  // CNN2 over the edited CNN1 output and a second frame input; its crossfader becomes the top node.
  StatusCode CreateCnn2(const SynthesisConfiguration& configuration);
  // A CNN frame input over state-level features: aligned to frames, with the frame context of the compiler,
  // the speaker and emotion codes, the timbre code when asked, and the score's log F0.
  Node* CreateFrameInput(Node* node, const DnnLabelCompiler& compiler, const SynthesisConfiguration& configuration,
                         bool timbre);
  // The voice's network and label compiler of that key, or null.
  const DnnModel* GetNetwork(ModelType type, AnalysisLanguage language) const;
  const DnnLabelCompiler* GetCompiler(ModelType type, AnalysisLanguage language) const;

  // First-stage features.
  StatusCode CreateC0Structure(const SynthesisConfiguration& configuration);
  StatusCode CreateVibratoStructure(const SynthesisConfiguration& configuration);
  StatusCode CreateLogF0Structure(const SynthesisConfiguration& configuration);
  StatusCode CreateHuskyStructure(const SynthesisConfiguration& configuration);
  Node* CreateCompressor(Node* node);
  Node* CreateNoiseGate(Node* node, ITimingInfoGetter& getter, ReleaseList& releasers);
  Node* CreateVuvMedianFilter(Node* node, std::size_t width, std::size_t flag_index, std::size_t size,
                              double threshold);
  Node* CreateSequenceInverseInterpolator(Node* node, std::size_t n);
  Node* CreateTunelessController(Node* log_f0, Node* weight, ITimingInfoGetter& getter,
                                 const LabelContextExtractor& extractor, std::size_t width, std::size_t dimension,
                                 ReleaseList& releasers);
  Node* CreatePitchTuner(Node* node, ITimingInfoGetter& getter, const LabelContextExtractor& extractor,
                         double reproducibility, std::size_t dimension);

  // Edit points.
  ParameterOverwriter<double>* CreateParameterOverwriter(Node* node, const std::string& name);
  ParameterOverwriter<double>* CreateParameterOverwriter(Node* node, const std::string& name,
                                                         const std::vector<double>& lower,
                                                         const std::vector<double>& upper);
  Node* CreateGlobalParameterChanger(Node* node, const std::string& name);
  Node* CreateVocoderParameterChanger(Node* node, const std::string& name);
  bool AddGlobalChangerToMap(const std::string& name, IParameterChanger<double>& changer);
  bool AddVocoderChangerToMap(const std::string& name, IParameterChanger<double>& changer);
  Node* CreateAlphaShift();
  Node* CreateTuneShift();
  Node* CreateHuskyShift();
  Node* CreateEditableParameterGenerator(Node* node);

  // Single nodes.
  Node* CreateTimeShifter(Node* node);
  Node* CreateGenerationSkipper(Node* node, ITimingInfoGetter& getter, const LabelAnalyzer& analyzer,
                                const SynthesisConfiguration& configuration, double value, const std::string& label);
  Node* CreateParameterAligner(Node* node, ITimingInfoGetter& getter, std::size_t states, std::size_t n);
  Node* CreateParameterAlignerWithLongPhonemeSmoother(Node* node, ITimingInfoGetter& getter, std::size_t states,
                                                      std::size_t n, const SynthesisConfiguration& configuration);
  Node* CreateParameterAccessController(Node* node, std::size_t begin);
  Node* CreatePositionController(ITimingInfoGetter& getter);
  Node* CreateFadeOutMaker(Node* node, ITimingInfoGetter& getter, std::size_t frames);
  Node* CreateParameterChangerAccordingToStyle(Node* node, const InterpolationRatio& ratio, std::size_t type,
                                               const std::vector<double>& values, std::size_t begin, std::size_t end);
  Node* CreateStyleParameterMultiplier(Node* node, const InterpolationRatio& ratio,
                                       const std::vector<std::vector<double>>& table, std::size_t begin);
  Node* CreateStyleParameterShifter(Node* node, const InterpolationRatio& ratio,
                                    const std::vector<std::vector<double>>& table, std::size_t begin);
  Node* CreateParameterScaleChanger(Node* node, double negative, double positive);
  Node* CreateScaleConverter(Node* node, double scale, std::size_t begin, std::size_t end);
  Node* CreateAdder(Node* a, Node* b);
  Node* CreateParameterPad(Node* node, Node* other);
  Node* CreatePackageGenerator(Node* node, ITimingInfoGetter& getter, const LabelAnalyzer& analyzer, std::size_t n,
                               const std::string& to_divide, const std::string& not_to_divide,
                               ReleaseList& releasers);
  Node* CreateSequenceInterpolator(Node* node, std::size_t n, const double* defaults, ReleaseList& releasers);

  // Caches, prefetchers and the output end.
  StatusCode CreateVocoder(const SynthesisConfiguration& configuration);
  StatusCode CreateNeuralVocoder(const SynthesisConfiguration& configuration);
  std::size_t GetBapDimensionsForVocoder() const;
  // The prefetchers a real-time reader reads without waiting.
  std::vector<ParameterPrefetcher<double>*> RealTimePrefetchers() const;
  ParameterPrefetcher<double>* CreatePrefetcher(Node* node, std::size_t width, std::size_t frames,
                                                ReleaseList& releasers, const char* name);
  Cache* CreatePartialParameterCache(Node* node, std::size_t width, ReleaseList& releasers, const std::string& name);
  Cache* CreateFullParameterCache(Node* node, std::size_t width, ReleaseList& releasers, const std::string& name);
  Node* CreateParameterCacheReader(Cache* cache, Node* source, const char* name);
  // Steps every full build starts with: Clear, the voice checks, the task pool, the excitation type,
  // the common structure, the frame-level ratio, the engines and the default ratios.
  StatusCode PrepareStructure(const SynthesisConfiguration& configuration);
  // The excitation the MLSA vocoder filters, left as the top node; with given excitation a position
  // controller stands in for it.
  StatusCode CreateExcitationStructure(const SynthesisConfiguration& configuration);

  // Second-stage features.
  StatusCode CreateAlphaStructure(const SynthesisConfiguration& configuration);
  StatusCode CreateMgcStructure(const SynthesisConfiguration& configuration);
  StatusCode CreateBapStructure(const SynthesisConfiguration& configuration);
  StatusCode CreateLatentVariableStructure(const SynthesisConfiguration& configuration);
  Node* CreateAlphaGenerator(double value);
  Node* CreateParameterInterpolator(const IInterpolationRatio& ratio, const std::vector<Node*>& nodes);
  Node* CreateFirstHarmonicSuppressor(Node* mgc, Node* log_f0, Node* alpha);
  // The node itself when nothing is to change; null when the voice has no spectrum.
  Node* CreateSpectrumChanger(Node* node, std::size_t steps, bool log_scale, double averaging_rate);
  Node* CreateMlsaCheck(Node* node);
  Node* CreateMcepBapConverter(Node* node, std::size_t order);
  Node* CreateBapShifter(Node* bap, Node* husky, std::size_t begin, std::size_t end);

 protected:
  ReleaseList& Releasers(CacheLevel level) { return release_lists_[static_cast<std::size_t>(level)]; }
  // Releases one level's own list.
  void ReleaseLevel(CacheLevel level);
  // Stops background work, then releases from the level on.
  void StopAndReleaseFrom(CacheLevel level);

 private:
  friend class detail::DnnSynthesizerTestView;

  bool IsBuilt() const { return output_ != nullptr; }
  bool UsesNeuralVocoder() const;
  // The speed ratio and timing tune need the timing generator; throws naming the operation.
  IAdvancedTimingGenerator& TimingGenerator(const char* operation) const;
  bool SetGlobalRatio(GlobalInterpolationRatio& target, std::size_t sources, const std::vector<double>& weights);
  // Replaces a voice-mix override table when it differs, releasing from the level first; false without the ratio.
  bool ReplaceRatioTable(InterpolationRatio* ratio, const std::vector<double>& table, CacheLevel level);
  // The frames of the opened label by the timing generator's records.
  std::size_t UtteranceFrames();
  // The voice's frames per second.
  double FramesPerSecond() const;
  // The timing generator of a voice with a duration network, and of one without.
  StatusCode CreateNeuralTimingGenerator(const SynthesisConfiguration& configuration);
  StatusCode CreateHmmTimingGenerator(const SynthesisConfiguration& configuration);
  // The vocoder end chosen by the neural vocoder's type; the top node becomes the graph's output.
  StatusCode CreateOutputStage(const SynthesisConfiguration& configuration);
  // The voice's frames in a time; 0 without a frame period.
  std::size_t PrefetchFrames(double seconds) const;
  // Fade-out and equalizer, then, when asked, volume, skipper, prefetcher and the last skipper; the
  // top node becomes the output.
  StatusCode FinishOutputStage(const SynthesisConfiguration& configuration, std::size_t width,
                               bool shape_and_prefetch);
  // Names, owns and lists a new cache; a refused name deletes it and answers null.
  Cache* RegisterCache(std::unique_ptr<ExclusiveBackgroundCache<double>> cache, ReleaseList& releasers,
                       const std::string& name);
  // A shift of a constant 0 within [-bound, bound], registered as the global change `name`.
  Node* CreateBoundedShift(const std::string& name, double bound);

  TaskManager task_pool_;
  // The pieces of one read that go side by side (a network's segments, a label converter's frames), on the same
  // shared workers as the caches' passes; a reader that finds it at its limit runs them itself.
  TaskManager pieces_pool_;
  DnnVoice& voice_;
  const HmmVoiceSetManager& hmm_voices_;
  NeuralVocoder& neural_vocoder_;
  const LabelAnalyzer& analyzer_;
  EngineManager engines_;
  std::array<ReleaseList, CACHE_LEVELS> release_lists_;
  std::size_t last_state_index_ = 0;
  GlobalInterpolationRatio global_ratio_;
  std::unique_ptr<InterpolationRatio> phoneme_ratio_;
  std::unique_ptr<InterpolationRatio> frame_ratio_;
  GlobalInterpolationRatio global_timbre_ratio_;
  std::unique_ptr<IAdvancedTimingGenerator> timing_generator_;
  PdfSequenceInfoGenerator pdf_timing_;
  bool realtime_speed_control_ = false;
  bool use_given_excitation_ = false;
  ExcitationGenerator* excitation_generator_ = nullptr;
  ExcitationType excitation_type_ = ExcitationType::MIXED;
  std::unique_ptr<IVocoderFilter> vocoder_filter_;
  Node* output_ = nullptr;

  // Working pointers of the graph builders.
  Node* top_ = nullptr;
  Cache* ffnn_cache_ = nullptr;
  Cache* cnn1_cache_ = nullptr;
  Cache* cnn2_cache_ = nullptr;
  Cache* lf0_with_vibrato_cache_ = nullptr;
  Cache* original_lf0_with_vuv_cache_ = nullptr;
  Cache* shifted_alpha_cache_ = nullptr;
  ParameterPrefetcher<double>* latest_prefetcher_ = nullptr;

  std::map<std::string, Cache*> caches_;
  Vocoder* vocoder_ = nullptr;
  ParameterPrefetcher<double>* final_prefetcher_ = nullptr;
  // The skipper the output is read from, after the final prefetcher; null when there is none.
  GenerationSkipper<double>* output_skipper_ = nullptr;
  // With the given excitation: the prefetchers of the vocoder's spectrum and alpha; null when there are none.
  ParameterPrefetcher<double>* spectrum_prefetcher_ = nullptr;
  ParameterPrefetcher<double>* alpha_prefetcher_ = nullptr;
  // The reader's block flag: whether it may wait for the workers.
  bool block_ = true;
  ModuleDeleter<Node> nodes_;
  ModuleDeleter<Cache> cache_list_;
  Overwriter overwriters_;
  std::map<std::string, Node*> generators_;
  std::map<std::string, ParameterChangerSet<double>> global_changers_;
  std::map<std::string, ParameterChangerSet<double>> vocoder_changers_;
  std::vector<IAsyncGenerator*> async_generators_;
  AnalyzedLabel label_;
  std::vector<std::size_t> timing_buffer_;
  std::vector<double> frame_buffer_;
};

}  // namespace dwsinger2
