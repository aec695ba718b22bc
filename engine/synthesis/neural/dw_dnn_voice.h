#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_processor_count.h"
#include "engine/foundation/dw_status_code.h"
#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_duration_decider.h"
#include "engine/parameters/dw_parameter_vector_modifier.h"
#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "engine/synthesis/neural/dw_dnn_duration_modifier.h"
#include "engine/synthesis/neural/dw_dnn_manager.h"
#include "engine/synthesis/vocoder/dw_excitation_type.h"

namespace dwsinger2 {

namespace detail {
class DnnVoiceFiller;
}  // namespace detail

// The voice record of a neural voice file: its settings, context codes, acoustic-feature layout, duration
// corrections and the model runtime that holds its networks. Loaded once, then only read, also from the
// synthesis threads of the synthesizers built on it.
class DnnVoice {
 public:
  // Code lists: one code (a row of values) per emotion, timbre or HMM duration source.
  using CodeList = std::vector<std::vector<double>>;

  // Context dimensions beyond this are refused before anything is sized by them.
  static constexpr std::uint64_t MAX_CODE_DIMENSIONS = 4096;

  enum class NoiseGateType { NONE, C0_THRESHOLD };

  // Lowers the first harmonic of the spectrum where it stands out; thresholds in decibels.
  class FirstHarmonicSuppression {
   public:
    static constexpr double DEFAULT_FACTOR = 1.0;
    static constexpr double DEFAULT_THRESHOLD = 25.0;
    static constexpr double DEFAULT_MARGIN = 15.0;

    virtual ~FirstHarmonicSuppression() = default;
    void Load(const Configuration& configuration);
    void Clear();
    // A factor of 1 suppresses nothing.
    bool IsValid() const { return factor_ != DEFAULT_FACTOR; }
    double GetFactor() const { return factor_; }
    double GetThreshold() const { return threshold_; }
    double GetMargin() const { return margin_; }

   private:
    double factor_ = DEFAULT_FACTOR;
    double threshold_ = DEFAULT_THRESHOLD;
    double margin_ = DEFAULT_MARGIN;
  };

  // Compresses C0 above a threshold.
  class Compressor {
   public:
    virtual ~Compressor() = default;
    void Load(const Configuration& configuration);
    void Clear();
    // No shift and rate 1 leave C0 as it is.
    bool IsValid() const { return shift_ != 0.0 || rate_ != 1.0; }
    double GetThreshold() const { return threshold_; }
    double GetShift() const { return shift_; }
    double GetRate() const { return rate_; }

   private:
    double threshold_ = 0.0;
    double shift_ = 0.0;
    double rate_ = 1.0;
  };

  // The analyzer belongs to the voice's container and must outlive the voice.
  explicit DnnVoice(const LabelAnalyzer& analyzer);
  virtual ~DnnVoice();
  DnnVoice(const DnnVoice&) = delete;
  DnnVoice& operator=(const DnnVoice&) = delete;

  // Reads the voice record and its runtime records from the plain body, leaving the stream after them.
  // CODE_IO_ERROR for a refused setting, a failed dimension check or a stream that ends early; the model
  // runtime's own code when it refuses to load. Any failure leaves the voice cleared. The folders are where
  // an external model library may lie; `hardware_threads` is how many processors the process may use (0: unknown), handed to
  // such a library.
  StatusCode Load(IInputStream& stream, const std::vector<std::string>& folders,
                  unsigned hardware_threads = UsableProcessorCount());
  // Drops the model runtime and the duration modifiers and restores every default.
  void Clear();

  // The half-open range of the named feature in the concatenated acoustic-feature vector; {0, 0} when the
  // voice does not list it.
  std::pair<std::uint64_t, std::uint64_t> GetBeginAndEndIndexOfAcousticFeature(const std::string& name) const;
  // The width of the named feature; 0 when the voice does not list it.
  std::size_t GetAcousticFeatureWidth(const std::string& name) const;
  // The HMM duration codes of that language; the emotion codes when the voice does not list the language.
  const CodeList& GetHmmDurCode(AnalysisLanguage language) const;
  const CodeList& GetEmotionCodeList() const { return emotion_code_list_; }
  std::size_t GetNumEmotions() const { return emotion_code_list_.size(); }
  const CodeList& GetTimbreCodeList() const { return timbre_code_list_; }
  std::size_t GetNumTimbres() const { return timbre_code_list_.size(); }

  // The model runtime; null before a successful load.
  const IDnnManager* GetDnnManager() const { return dnn_manager_.get(); }
  IDnnManager* GetDnnManager() { return dnn_manager_.get(); }
  const LabelAnalyzer& GetLabelAnalyzer() const { return analyzer_; }
  LabelPatternPool& GetLabelPatternPool() { return pattern_pool_; }
  const LabelPatternPool& GetLabelPatternPool() const { return pattern_pool_; }
  // State-level (DUR_MODIFICATION) and phoneme-level (PDUR_MODIFICATION) duration corrections.
  const std::vector<const IParameterVectorModifier*>& GetDurationModifiers() const { return dur_modifier_views_; }
  const std::vector<const IParameterVectorModifier*>& GetPhonemeDurationModifiers() const {
    return pdur_modifier_views_;
  }
  const FirstHarmonicSuppression& GetFirstHarmonicSuppression() const { return first_harmonic_suppression_; }
  const Compressor& GetCompressor() const { return compressor_; }

  std::uint64_t GetMajorVersion() const { return major_version_; }
  std::uint64_t GetMinorVersion() const { return minor_version_; }
  // Samples per second.
  std::uint64_t GetSamplingFrequency() const { return sampling_frequency_; }
  // Samples per frame.
  std::uint64_t GetFramePeriod() const { return frame_period_; }
  std::uint64_t GetGamma() const { return gamma_; }
  std::uint64_t GetPadeOrder() const { return pade_order_; }
  std::uint64_t GetCnnMinFrames() const { return cnn_min_frames_; }
  std::uint64_t GetBapShiftBeginIndex() const { return bap_shift_begin_index_; }
  std::uint64_t GetBapShiftEndIndex() const { return bap_shift_end_index_; }
  NoiseGateType GetNoiseGateType() const { return noise_gate_type_; }
  double GetNoiseGateC0Threshold() const { return noise_gate_c0_threshold_; }
  // MIXED (the synthesizer then takes its configured kind) or MLSA_FILTER_BASED_MIXED.
  ExcitationType GetExcitationType() const { return excitation_type_; }
  std::uint64_t GetLf0VuvMajorityFilterSize() const { return lf0_vuv_majority_filter_size_; }
  std::uint64_t GetVibVuvMajorityFilterSize() const { return vib_vuv_majority_filter_size_; }
  double GetMinTune() const { return min_tune_; }
  double GetMaxTune() const { return max_tune_; }
  double GetTune() const { return tune_; }
  double GetMaxPitchReproducibility() const { return max_pitch_reproducibility_; }
  double GetPitchReproducibility() const { return pitch_reproducibility_; }
  double GetTimingReproducibility() const { return timing_reproducibility_; }
  double GetVoicedExcitationPitchWeight() const { return voiced_excitation_pitch_weight_; }
  double GetVoicedExcitationNoiseWeight() const { return voiced_excitation_noise_weight_; }
  double GetUnvoicedExcitationNoiseWeight() const { return unvoiced_excitation_noise_weight_; }

  std::uint64_t GetLf0ContextDimensions() const { return lf0_context_dimensions_; }
  std::uint64_t GetSpeakerContextDimensions() const { return speaker_context_dimensions_; }
  std::uint64_t GetEmotionContextDimensions() const { return emotion_context_dimensions_; }
  std::uint64_t GetTimbreContextDimensions() const { return timbre_context_dimensions_; }
  std::uint64_t GetFrameContextDimensions() const { return frame_context_dimensions_; }
  std::uint64_t GetStateContextDimensions() const { return state_context_dimensions_; }
  std::uint64_t GetPhonemeContextDimensions() const { return phoneme_context_dimensions_; }

  // SPEAKER_CONTEXT_DIMENSIONS values; empty without speaker inputs.
  const std::vector<double>& GetSpeakerCode() const { return speaker_code_; }
  const std::vector<double>& GetDurSpeakerCode() const { return dur_speaker_code_; }
  const CodeList& GetDurEmotionCodeList() const { return dur_emotion_code_list_; }
  std::uint64_t GetNumStates() const { return num_states_; }
  const std::vector<AnalysisLanguage>& GetLanguages() const { return languages_; }
  const std::vector<std::string>& GetAcousticFeatures() const { return acoustic_features_; }
  const std::vector<std::uint64_t>& GetAcousticFeatureDimensions() const { return acoustic_feature_dimensions_; }

  // Per emotion.
  const std::vector<double>& GetSpeedRatio() const { return speed_ratio_; }
  const std::vector<double>& GetAlpha() const { return alpha_; }
  const std::vector<double>& GetMinAlpha() const { return min_alpha_; }
  const std::vector<double>& GetMaxAlpha() const { return max_alpha_; }
  const std::vector<double>& GetDefaultInterpolationRatio() const { return default_interpolation_ratio_; }
  // As listed.
  const std::vector<double>& GetVolume() const { return volume_; }
  const std::vector<double>& GetLf0Shift() const { return lf0_shift_; }
  const std::vector<double>& GetVuvShift() const { return vuv_shift_; }
  // One row per style.
  const CodeList& GetHuskyShift() const { return husky_shift_; }
  const CodeList& GetMgcMultiply() const { return mgc_multiply_; }
  const CodeList& GetMgcShift() const { return mgc_shift_; }
  const std::vector<double>& GetBapThreshold() const { return bap_threshold_; }
  const std::vector<double>& GetBapSigmoidGain() const { return bap_sigmoid_gain_; }

  std::uint64_t GetMlsaTimeInterpolationType() const { return mlsa_time_interpolation_type_; }
  const std::vector<std::string>& GetRalCorePhonemes() const { return ral_core_phonemes_; }
  // Each "pattern:gap in frames".
  const std::vector<std::string>& GetBasicTimingGaps() const { return basic_timing_gaps_; }
  // True when CNN2 reads the user's edited first-stage features ("edited"), false for the network's own.
  bool IsInputEditableParameterTypeEdited() const { return input_editable_parameter_type_edited_; }
  const std::string& GetSkippingPatterns() const { return skipping_patterns_; }
  DurationExtensionType GetDurExtensionType() const { return dur_extension_type_; }

 private:
  friend class detail::DnnVoiceFiller;

  // The sizes of the voice record that the networks are checked against: context widths, state count,
  // languages, acoustic features and the CNN frame step; CODE_IO_ERROR at the first refused one.
  StatusCode ReadSizes(const Configuration& configuration);
  // Every other setting of the voice record, some sized by ReadSizes's; CODE_IO_ERROR at the first refused one.
  StatusCode ReadSettings(const Configuration& configuration);
  StatusCode ReadCodes(const Configuration& configuration);
  StatusCode ReadPerEmotionLists(const Configuration& configuration);
  StatusCode ReadDurationModifiers(const Configuration& configuration);
  StatusCode LoadRuntime(const Configuration& configuration, IInputStream& stream,
                         const std::vector<std::string>& folders, unsigned hardware_threads);
  // Whether the networks' declared sizes fit each other and the voice's context layout.
  bool CheckDimensions() const;
  // Whether the timing records and the duration network can serve the voice's state count.
  bool CheckNumStates() const;

  const LabelAnalyzer& analyzer_;
  LabelPatternPool pattern_pool_;
  std::unique_ptr<IDnnManager> dnn_manager_;

  std::uint64_t major_version_ = 0;
  std::uint64_t minor_version_ = 0;
  std::uint64_t sampling_frequency_ = 0;
  std::uint64_t frame_period_ = 0;
  std::uint64_t gamma_ = 0;
  std::uint64_t pade_order_ = 0;
  std::uint64_t cnn_min_frames_ = 0;
  std::uint64_t bap_shift_begin_index_ = 0;
  std::uint64_t bap_shift_end_index_ = 0;
  NoiseGateType noise_gate_type_ = NoiseGateType::NONE;
  double noise_gate_c0_threshold_ = 0.0;
  ExcitationType excitation_type_ = ExcitationType::MIXED;
  std::uint64_t lf0_vuv_majority_filter_size_ = 0;
  std::uint64_t vib_vuv_majority_filter_size_ = 0;
  double min_tune_ = 0.0;
  double max_tune_ = 0.0;
  double tune_ = 0.0;
  double max_pitch_reproducibility_ = 0.0;
  double pitch_reproducibility_ = 0.0;
  double timing_reproducibility_ = 0.0;
  double voiced_excitation_pitch_weight_ = 0.0;
  double voiced_excitation_noise_weight_ = 0.0;
  double unvoiced_excitation_noise_weight_ = 0.0;
  std::uint64_t lf0_context_dimensions_ = 0;
  std::uint64_t speaker_context_dimensions_ = 0;
  std::uint64_t emotion_context_dimensions_ = 0;
  std::uint64_t timbre_context_dimensions_ = 0;
  std::vector<double> speaker_code_;
  CodeList emotion_code_list_;
  CodeList timbre_code_list_;
  std::vector<double> dur_speaker_code_;
  CodeList dur_emotion_code_list_;
  std::uint64_t frame_context_dimensions_ = 0;
  std::uint64_t state_context_dimensions_ = 0;
  std::uint64_t phoneme_context_dimensions_ = 0;
  std::uint64_t num_states_ = 0;
  std::vector<AnalysisLanguage> languages_;
  std::vector<CodeList> hmm_dur_codes_;  // per entry of languages_
  std::vector<std::string> acoustic_features_;
  std::vector<std::uint64_t> acoustic_feature_dimensions_;
  std::vector<double> speed_ratio_;
  std::vector<double> alpha_;
  std::vector<double> min_alpha_;
  std::vector<double> max_alpha_;
  std::vector<double> volume_;
  std::vector<double> lf0_shift_;
  std::vector<double> vuv_shift_;
  CodeList husky_shift_;
  CodeList mgc_multiply_;
  CodeList mgc_shift_;
  std::vector<double> bap_threshold_;
  std::vector<double> bap_sigmoid_gain_;
  FirstHarmonicSuppression first_harmonic_suppression_;
  Compressor compressor_;
  std::uint64_t mlsa_time_interpolation_type_ = 0;
  std::vector<std::unique_ptr<DnnDurationModifier>> dur_modifiers_;
  std::vector<std::unique_ptr<DnnDurationModifier>> pdur_modifiers_;
  std::vector<const IParameterVectorModifier*> dur_modifier_views_;   // dur_modifiers_, not owned again
  std::vector<const IParameterVectorModifier*> pdur_modifier_views_;  // pdur_modifiers_, not owned again
  std::vector<std::string> ral_core_phonemes_;
  std::vector<std::string> basic_timing_gaps_;
  std::vector<double> default_interpolation_ratio_;
  bool input_editable_parameter_type_edited_ = false;
  std::string skipping_patterns_;
  DurationExtensionType dur_extension_type_ = DurationExtensionType::ALL_STATE_DIST_WITH_BUG;
};

}  // namespace dwsinger2
