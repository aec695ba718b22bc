/*
 * Fills one voice object from a configuration read off a stream, and turns every refused setting
 * into a status code plus a cleared object. Load runs in a fixed order: sizes first, then the
 * model runtime from the same stream, then checks of the sizes against the networks, then the
 * remaining settings. Those later settings lean on earlier ones: the number of emotion codes
 * decides how long the per-emotion lists are, and the order of the languages decides the order of
 * the HMM duration codes. The reading steps append to member lists and leave defaults in place for
 * absent keys, so each pass starts from Clear. The small helpers at the top split, trim and
 * convert configuration text and know nothing of the voice.
 */
#include "engine/synthesis/neural/dw_dnn_voice.h"

#include <algorithm>
#include <iostream>
#include <numeric>

#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/synthesis/neural/dw_dnn_model.h"
#include "engine/synthesis/neural/dw_dnn_onnxruntime_manager.h"
#include "engine/synthesis/neural/dw_dnn_voice_internal.h"
#include "engine/synthesis/neural/dw_model_type.h"
#include "engine/synthesis/neural/dw_xla_manager.h"
#include "engine/synthesis/vocoder/dw_configuration_values.h"
#include "engine/text/dw_language.h"

namespace dwsinger2 {
namespace {

// The engine's no-value marker; as a bound it means "no bound".
constexpr double NO_VALUE = -1e10;

constexpr std::uint64_t DEFAULT_SAMPLING_FREQUENCY = 48000;
// With 48000 samples per second, 240 samples per frame make 200 frames a second, or 5 ms each.
constexpr std::uint64_t DEFAULT_FRAME_PERIOD = 240;
constexpr std::uint64_t DEFAULT_CNN_MIN_FRAMES = 1;
constexpr std::uint64_t DEFAULT_BAP_SHIFT_BEGIN_INDEX = 2;
constexpr std::uint64_t DEFAULT_BAP_SHIFT_END_INDEX = 11;
constexpr std::uint64_t DEFAULT_NUM_STATES = 5;
constexpr double DEFAULT_NOISE_GATE_C0_THRESHOLD = 3.0;
constexpr double DEFAULT_ALPHA = 0.55;
constexpr double DEFAULT_MIN_ALPHA = 0.5;
// The default bounds are the default alpha plus and minus ALPHA_MARGIN, so a voice that lists no
// ALPHA gets the same spread as one that lists 0.55.
constexpr double DEFAULT_MAX_ALPHA = 0.55 + 0.05;
constexpr double ALPHA_MARGIN = 0.05;

// Absent or empty gives the default, unchecked; a present value is clamped into the bounds that are set.
double GetVoiceConfig(const Configuration& configuration, const std::string& key, double default_value,
                      double lower, double upper) {
  // A copy, because CutBlanks edits the string it is given.
  std::string text = configuration.Get(key);
  if (CutBlanks(text).empty()) return default_value;
  const double value = FromStr<double>(text);
  // A bound equal to NO_VALUE is skipped, so a setting can be open on one side. With bounds 0 and
  // 1 the text "1.7" gives 1.0; with 0 and NO_VALUE it stays 1.7.
  if (lower != NO_VALUE && value < lower) return lower;
  if (upper != NO_VALUE && value > upper) return upper;
  return value;
}

std::vector<std::string> SplitText(const Configuration& configuration, const std::string& text, char delimiter) {
  std::vector<std::string> items;
  // The getter holds the target list and the delimiter; GetListFromStr fills `items` through it,
  // which is why the list must exist before the getter.
  Configuration::ListGetter getter(items, delimiter);
  configuration.GetListFromStr(text, getter);
  return items;
}

std::vector<std::string> GetList(const Configuration& configuration, const std::string& key, char delimiter) {
  return SplitText(configuration, configuration.Get(key), delimiter);
}

std::vector<std::string> GetTrimmedList(const Configuration& configuration, const std::string& key) {
  std::vector<std::string> items = GetList(configuration, key, ',');
  // Trims each item in place, so that names written with blanks after the comma still compare
  // equal in later lookups such as the feature search by name.
  for (std::string& item : items) CutBlanks(item);
  return items;
}

std::vector<double> ToDoubles(const std::vector<std::string>& items) {
  std::vector<double> values;
  values.reserve(items.size());
  for (const std::string& item : items) values.push_back(FromStr<double>(item));
  return values;
}

std::vector<double> GetDoubles(const Configuration& configuration, const std::string& key) {
  return ToDoubles(GetList(configuration, key, ','));
}

// Rows at ";", values at ",".
DnnVoice::CodeList GetRows(const Configuration& configuration, const std::string& key) {
  DnnVoice::CodeList rows;
  for (const std::string& entry : GetList(configuration, key, ';')) {
    rows.push_back(ToDoubles(SplitText(configuration, entry, ',')));
  }
  return rows;
}

// True for no rows at all: all_of then never calls the lambda, so front() is not reached on an
// empty list.
bool RowsOfEqualLength(const DnnVoice::CodeList& rows) {
  return std::all_of(rows.begin(), rows.end(),
                     [&rows](const std::vector<double>& row) { return row.size() == rows.front().size(); });
}

// Codes of `dimensions` values each, from rows at ";" whose listed values fill the first places. False
// when a row lists more values than the dimensions hold.
bool GetPaddedRows(const Configuration& configuration, const std::string& key, std::uint64_t dimensions,
                   DnnVoice::CodeList& rows) {
  // Takes each row by value, since it is widened and then moved into the result. With three
  // dimensions, "1;0,1" becomes {1,0,0} and {0,1,0}. On a refusal, rows already added stay in
  // `rows`; the callers give up and the voice is cleared.
  for (std::vector<double> row : GetRows(configuration, key)) {
    if (row.size() > dimensions) return false;
    row.resize(dimensions, 0.0);
    rows.push_back(std::move(row));
  }
  return true;
}

// Trims and lowers the text so that keyword settings match whatever case they were written in: "
// Mixed " compares equal to "mixed".
std::string GetWord(const Configuration& configuration, const std::string& key) {
  std::string word = configuration.Get(key);
  CutBlanks(word);
  ToLower(word);
  return word;
}

// A per-emotion list after the count rule: as many values as emotions, or one for all; none changes nothing.
bool ApplyPerEmotion(const std::vector<double>& listed, std::size_t emotions, std::vector<double>& values) {
  // Leaves `values` as the caller prepared it, so defaults have to be assigned before the call.
  // With three emotions, a list of one value is repeated three times, three values are taken in
  // order, and two are refused.
  if (listed.empty()) return true;
  if (listed.size() == emotions) {
    values = listed;
    return true;
  }
  if (listed.size() != 1) return false;
  values.assign(emotions, listed.front());
  return true;
}

// a + b, false when the sum does not fit.
bool AddTo(std::uint64_t& sum, std::uint64_t value) { return !__builtin_add_overflow(sum, value, &sum); }

}  // namespace

void DnnVoice::FirstHarmonicSuppression::Load(const Configuration& configuration) {
  // Clamped to 0..1, where the upper end is also the value IsValid treats as switched off: a
  // listed 1.5 becomes 1.0 and disables the suppression. Threshold and margin only have a floor of
  // 0.
  factor_ = GetVoiceConfig(configuration, "FIRST_HARMONIC_SUPPRESSION_FACTOR", DEFAULT_FACTOR, 0.0, 1.0);
  threshold_ = GetVoiceConfig(configuration, "FIRST_HARMONIC_SUPPRESSION_THRESHOLD", DEFAULT_THRESHOLD, 0.0,
                              NO_VALUE);
  margin_ = GetVoiceConfig(configuration, "FIRST_HARMONIC_SUPPRESSION_MARGIN", DEFAULT_MARGIN, 0.0, NO_VALUE);
}

void DnnVoice::FirstHarmonicSuppression::Clear() {
  factor_ = DEFAULT_FACTOR;
  threshold_ = DEFAULT_THRESHOLD;
  margin_ = DEFAULT_MARGIN;
}

// None of the three values is bounded. The defaults given here match those in Clear, so a voice
// without these keys has a compressor for which IsValid is false.
void DnnVoice::Compressor::Load(const Configuration& configuration) {
  threshold_ = GetVoiceConfig(configuration, "COMPRESSOR_THRESHOLD", 0.0, NO_VALUE, NO_VALUE);
  shift_ = GetVoiceConfig(configuration, "COMPRESSOR_SHIFT", 0.0, NO_VALUE, NO_VALUE);
  rate_ = GetVoiceConfig(configuration, "COMPRESSOR_RATE", 1.0, NO_VALUE, NO_VALUE);
}

void DnnVoice::Compressor::Clear() {
  threshold_ = 0.0;
  shift_ = 0.0;
  rate_ = 1.0;
}

// The header initializes most numbers to 0; Clear in the constructor puts the working defaults in
// place, such as 48000 Hz and 5 states, so getters give usable values before any load.
DnnVoice::DnnVoice(const LabelAnalyzer& analyzer) : analyzer_(analyzer), pattern_pool_(analyzer) { Clear(); }

DnnVoice::~DnnVoice() { Clear(); }

void DnnVoice::Clear() {
  // The manager and the modifiers were constructed on pattern_pool_, so they go before the pool is
  // emptied. The views go before the modifiers they point into, which leaves no moment with
  // dangling pointers. Member order in the class gives the same protection at destruction: the
  // pool is declared ahead of its users and so is destroyed after them.
  if (dnn_manager_ != nullptr) dnn_manager_->Clear();
  dnn_manager_.reset();
  dur_modifier_views_.clear();
  pdur_modifier_views_.clear();
  dur_modifiers_.clear();
  pdur_modifiers_.clear();
  pattern_pool_.Clear();

  major_version_ = 0;
  minor_version_ = 0;
  sampling_frequency_ = DEFAULT_SAMPLING_FREQUENCY;
  frame_period_ = DEFAULT_FRAME_PERIOD;
  gamma_ = 0;
  pade_order_ = 0;
  cnn_min_frames_ = DEFAULT_CNN_MIN_FRAMES;
  bap_shift_begin_index_ = DEFAULT_BAP_SHIFT_BEGIN_INDEX;
  bap_shift_end_index_ = DEFAULT_BAP_SHIFT_END_INDEX;
  noise_gate_type_ = NoiseGateType::NONE;
  noise_gate_c0_threshold_ = DEFAULT_NOISE_GATE_C0_THRESHOLD;
  excitation_type_ = ExcitationType::MIXED;
  lf0_vuv_majority_filter_size_ = 0;
  vib_vuv_majority_filter_size_ = 0;
  // The values from here on repeat the defaults that ReadSettings passes to GetVoiceConfig. The
  // two places have to change together, or a cleared voice and a voice without the key would
  // differ.
  min_tune_ = -1.0;
  max_tune_ = 1.0;
  tune_ = 0.0;
  max_pitch_reproducibility_ = 1.0;
  pitch_reproducibility_ = 1.0;
  timing_reproducibility_ = 1.0;
  voiced_excitation_pitch_weight_ = 1.0;
  voiced_excitation_noise_weight_ = 1.0;
  unvoiced_excitation_noise_weight_ = 1.0;
  lf0_context_dimensions_ = 0;
  speaker_context_dimensions_ = 0;
  emotion_context_dimensions_ = 0;
  timbre_context_dimensions_ = 0;
  speaker_code_.clear();
  emotion_code_list_.clear();
  timbre_code_list_.clear();
  dur_speaker_code_.clear();
  dur_emotion_code_list_.clear();
  frame_context_dimensions_ = 0;
  state_context_dimensions_ = 0;
  phoneme_context_dimensions_ = 0;
  num_states_ = DEFAULT_NUM_STATES;
  languages_.clear();
  hmm_dur_codes_.clear();
  acoustic_features_.clear();
  acoustic_feature_dimensions_.clear();
  speed_ratio_.clear();
  alpha_.clear();
  min_alpha_.clear();
  max_alpha_.clear();
  volume_.clear();
  lf0_shift_.clear();
  vuv_shift_.clear();
  husky_shift_.clear();
  mgc_multiply_.clear();
  mgc_shift_.clear();
  bap_threshold_.clear();
  bap_sigmoid_gain_.clear();
  first_harmonic_suppression_.Clear();
  compressor_.Clear();
  mlsa_time_interpolation_type_ = 0;
  ral_core_phonemes_.clear();
  basic_timing_gaps_.clear();
  default_interpolation_ratio_.clear();
  input_editable_parameter_type_edited_ = false;
  skipping_patterns_.clear();
  dur_extension_type_ = DurationExtensionType::ALL_STATE_DIST_WITH_BUG;
}

StatusCode DnnVoice::Load(IInputStream& stream, const std::vector<std::string>& folders,
                          unsigned hardware_threads) {
  // Loading into a used voice replaces it whole; without this the lists that are filled by
  // push_back would grow on top of the old entries.
  Clear();
  try {
    Configuration configuration;
    // Only the configuration is taken here. The stream now stands at the runtime's records, which
    // LoadRuntime hands on to the manager.
    stream >> configuration;
    // The sizes are checked against the networks before any code or list is sized by them.
    StatusCode status = ReadSizes(configuration);
    if (status == StatusCode::CODE_SUCCESS) status = LoadRuntime(configuration, stream, folders, hardware_threads);
    // Runs only after LoadRuntime succeeded, because both checks dereference dnn_manager_.
    // CheckNumStates also has to pass before ReadSettings, which uses the state count as an offset
    // in the duration modifiers.
    if (status == StatusCode::CODE_SUCCESS && !(CheckDimensions() && CheckNumStates())) {
      status = StatusCode::CODE_IO_ERROR;
    }
    if (status == StatusCode::CODE_SUCCESS) status = ReadSettings(configuration);
    // A failure may come with the manager already loaded and half of the lists filled, so
    // everything is dropped before the code is returned.
    if (!(status == StatusCode::CODE_SUCCESS)) Clear();
    return status;
  } catch (const StreamException& exception) {
    std::cerr << "Failed to load graph: " << exception.what() << std::endl;
    Clear();
    return StatusCode::CODE_IO_ERROR;
  }
}

// Appends to the language and feature lists and keeps defaults for absent keys, so it expects a
// freshly cleared voice. Runs before the runtime is created because the ONNX Runtime manager is
// loaded with the languages read here.
StatusCode DnnVoice::ReadSizes(const Configuration& configuration) {
  constexpr StatusCode IO_ERROR = StatusCode::CODE_IO_ERROR;
  GetValueWhenPresent(configuration, "CNN_MIN_FRAMES", cnn_min_frames_);
  // Every CNN segment must be a multiple of it; no length is a multiple of 0.
  if (cnn_min_frames_ == 0) return IO_ERROR;
  lf0_context_dimensions_ = GetUnsignedValue(configuration, "LF0_CONTEXT_DIMENSIONS");
  speaker_context_dimensions_ = GetUnsignedValue(configuration, "SPEAKER_CONTEXT_DIMENSIONS");
  // A non-const copy for CutBlanks to edit. An absent or blank EMOTION_CONTEXT_DIMENSIONS makes
  // ID_CONTEXT_DIMENSIONS the source of the emotion width.
  std::string emotion_dimensions = configuration.Get("EMOTION_CONTEXT_DIMENSIONS");
  emotion_context_dimensions_ = GetUnsignedValue(
      configuration, CutBlanks(emotion_dimensions).empty() ? "ID_CONTEXT_DIMENSIONS" : "EMOTION_CONTEXT_DIMENSIONS");
  timbre_context_dimensions_ = GetUnsignedValue(configuration, "TIMBRE_CONTEXT_DIMENSIONS");
  // Codes are sized by these (timbres as a square); a voice without networks to check them against has this bound.
  if (speaker_context_dimensions_ > MAX_CODE_DIMENSIONS || emotion_context_dimensions_ > MAX_CODE_DIMENSIONS ||
      timbre_context_dimensions_ > MAX_CODE_DIMENSIONS) {
    // At the bound itself, ReadCodes would build 4096 timbre codes of 4096 doubles, 128 MiB in
    // all, so the square is what makes a larger width costly.
    return IO_ERROR;
  }
  frame_context_dimensions_ = GetUnsignedValue(configuration, "FRAME_CONTEXT_DIMENSIONS");
  state_context_dimensions_ = GetUnsignedValue(configuration, "STATE_CONTEXT_DIMENSIONS");
  phoneme_context_dimensions_ = GetUnsignedValue(configuration, "PHONEME_CONTEXT_DIMENSIONS");
  GetValueWhenPresent(configuration, "NUM_STATES", num_states_);
  // The order and number of entries matter later: hmm_dur_codes_ is filled in step with this list
  // and looked up by the same index.
  for (const std::string& language : GetTrimmedList(configuration, "LANGUAGE")) {
    languages_.push_back(ConvertFromLanguageStr(language));
  }
  acoustic_features_ = GetTrimmedList(configuration, "ACOUSTIC_FEATURES");
  for (const std::string& dimension : GetList(configuration, "ACOUSTIC_FEATURE_DIMENSIONS", ',')) {
    acoustic_feature_dimensions_.push_back(FromStr<std::uint64_t>(dimension));
  }
  // Names and widths are paired by index in GetBeginAndEndIndexOfAcousticFeature, so a list with a
  // missing or extra width would be read out of range or shift every later feature.
  if (acoustic_feature_dimensions_.size() != acoustic_features_.size()) return IO_ERROR;
  return StatusCode::CODE_SUCCESS;
}

// Expects ReadSizes to have run. The order inside matters as well: bounds come before the values
// they limit, and ReadCodes comes before everything that counts emotions.
StatusCode DnnVoice::ReadSettings(const Configuration& configuration) {
  constexpr StatusCode IO_ERROR = StatusCode::CODE_IO_ERROR;
  major_version_ = GetUnsignedValue(configuration, "MAJOR_VERSION");
  minor_version_ = GetUnsignedValue(configuration, "MINOR_VERSION");
  GetValueWhenPresent(configuration, "SAMPLING_FREQUENCY", sampling_frequency_);
  GetValueWhenPresent(configuration, "FRAME_PERIOD", frame_period_);
  GetValueWhenPresent(configuration, "GAMMA", gamma_);
  GetValueWhenPresent(configuration, "PADE_ORDER", pade_order_);
  GetValueWhenPresent(configuration, "BAP_SHIFT_BEGIN_INDEX", bap_shift_begin_index_);
  GetValueWhenPresent(configuration, "BAP_SHIFT_END_INDEX", bap_shift_end_index_);

  const std::string noise_gate = GetWord(configuration, "NOISE_GATE_TYPE");
  // A word that matches neither branch keeps the value set by Clear, and the same holds for
  // EXCITATION_TYPE below. INPUT_EDITABLE_PARAMETER_TYPE and DUR_EXTENSION_TYPE are stricter and
  // refuse the voice on an unknown word.
  if (noise_gate == "none") {
    noise_gate_type_ = NoiseGateType::NONE;
  } else if (noise_gate == "c0_threshold") {
    noise_gate_type_ = NoiseGateType::C0_THRESHOLD;
    GetValueWhenPresent(configuration, "NOISE_GATE_C0_THRESHOLD", noise_gate_c0_threshold_);
  }
  const std::string excitation = GetWord(configuration, "EXCITATION_TYPE");
  if (excitation == "mixed") {
    excitation_type_ = ExcitationType::MIXED;
  } else if (excitation == "mlsa_filter_based") {
    excitation_type_ = ExcitationType::MLSA_FILTER_BASED_MIXED;
  }
  GetValueWhenPresent(configuration, "LF0_VUV_MAJORITY_FILTER_SIZE", lf0_vuv_majority_filter_size_);
  GetValueWhenPresent(configuration, "VIB_VUV_MAJORITY_FILTER_SIZE", vib_vuv_majority_filter_size_);

  min_tune_ = GetVoiceConfig(configuration, "MIN_TUNE", -1.0, -1.0, 1.0);
  max_tune_ = GetVoiceConfig(configuration, "MAX_TUNE", 1.0, -1.0, 1.0);
  // Read after its two bounds, which come from the same configuration: with MAX_TUNE 0.3, a listed
  // TUNE of 0.5 becomes 0.3.
  tune_ = GetVoiceConfig(configuration, "TUNE", 0.0, min_tune_, max_tune_);
  max_pitch_reproducibility_ = GetVoiceConfig(configuration, "MAX_PITCH_REPRODUCIBILITY", 1.0, 0.0, 1.0);
  // The maximum serves as both default and upper bound. With a maximum of 0.8, an absent value
  // gives 0.8 and a listed 0.9 is cut to 0.8.
  pitch_reproducibility_ = GetVoiceConfig(configuration, "PITCH_REPRODUCIBILITY", max_pitch_reproducibility_, 0.0,
                                          max_pitch_reproducibility_);
  timing_reproducibility_ = GetVoiceConfig(configuration, "TIMING_REPRODUCIBILITY", 1.0, 0.0, 1.0);
  voiced_excitation_pitch_weight_ = GetVoiceConfig(configuration, "VOICED_EXCITATION_PITCH_WEIGHT", 1.0, 0.0, 10.0);
  voiced_excitation_noise_weight_ = GetVoiceConfig(configuration, "VOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, 10.0);
  unvoiced_excitation_noise_weight_ =
      GetVoiceConfig(configuration, "UNVOICED_EXCITATION_NOISE_WEIGHT", 1.0, 0.0, 10.0);

  // Fixes the number of emotions, which ReadPerEmotionLists and the interpolation ratios below
  // compare their lists against.
  if (ReadCodes(configuration) != StatusCode::CODE_SUCCESS) return IO_ERROR;

  dur_speaker_code_ = GetDoubles(configuration, "DUR_SPEAKER_CODE");
  dur_emotion_code_list_ = GetRows(configuration, "DUR_EMOTION_CODE");
  if (!RowsOfEqualLength(dur_emotion_code_list_)) return IO_ERROR;
  // One empty code stands for "no duration emotion input", so the list has at least one entry
  // after a successful load.
  if (dur_emotion_code_list_.empty()) dur_emotion_code_list_.emplace_back();

  for (AnalysisLanguage language : languages_) {
    // The key is the language's name followed by _HMM_DUR_CODE, so each listed language can bring
    // its own rows.
    CodeList codes = GetRows(configuration, std::string(ConvertToLanguageStr(language)) + "_HMM_DUR_CODE");
    // A language without codes gets a single code holding 1.0. Skipping it instead would shift the
    // entries of all later languages, since GetHmmDurCode indexes by position in languages_.
    if (codes.empty()) codes.push_back({1.0});
    hmm_dur_codes_.push_back(std::move(codes));
  }

  if (ReadPerEmotionLists(configuration) != StatusCode::CODE_SUCCESS) return IO_ERROR;
  volume_ = GetDoubles(configuration, "VOLUME");
  lf0_shift_ = GetDoubles(configuration, "LF0_SHIFT");
  vuv_shift_ = GetDoubles(configuration, "VUV_SHIFT");
  // Turns the flat list into rows of one value, giving it the same shape as the MGC lists:
  // "0.1,0.2" becomes {0.1} and {0.2}.
  for (double shift : GetDoubles(configuration, "HUSKY_SHIFT")) husky_shift_.push_back({shift});
  mgc_multiply_ = GetRows(configuration, "MGC_MULTIPLY");
  mgc_shift_ = GetRows(configuration, "MGC_SHIFT");
  if (!RowsOfEqualLength(mgc_multiply_) || !RowsOfEqualLength(mgc_shift_)) return IO_ERROR;
  bap_threshold_ = GetDoubles(configuration, "BAP_THRESHOLD");
  bap_sigmoid_gain_ = GetDoubles(configuration, "BAP_SIGMOID_GAIN");
  first_harmonic_suppression_.Load(configuration);
  compressor_.Load(configuration);
  mlsa_time_interpolation_type_ = GetUnsignedValue(configuration, "MLSA_TIME_INTERPOLATION_TYPE");
  if (ReadDurationModifiers(configuration) != StatusCode::CODE_SUCCESS) return IO_ERROR;
  ral_core_phonemes_ = GetTrimmedList(configuration, "RAL_CORE_PHONEMES");
  basic_timing_gaps_ = GetList(configuration, "BASIC_TIMING_GAPS", ',');

  const std::size_t emotions = emotion_code_list_.size();
  const std::vector<double> ratios = GetDoubles(configuration, "DEFAULT_INTERPOLATION_RATIO");
  if (ratios.empty()) {
    // Without listed ratios the first emotion gets full weight: three emotions give {1, 0, 0}.
    default_interpolation_ratio_.assign(emotions, 0.0);
    if (emotions > 0) default_interpolation_ratio_.front() = 1.0;
  } else {
    // The count has to match exactly; unlike ALPHA, a single value is not spread over several
    // emotions. Each ratio is clamped by itself and the sum is left alone, so "0.7,0.7" stays as
    // listed.
    if (ratios.size() != emotions) return IO_ERROR;
    for (double ratio : ratios) default_interpolation_ratio_.push_back(std::clamp(ratio, 0.0, 1.0));
  }

  const std::string input_type = GetWord(configuration, "INPUT_EDITABLE_PARAMETER_TYPE");
  if (input_type.empty() || input_type == "original") {
    input_editable_parameter_type_edited_ = false;
  } else if (input_type == "edited") {
    input_editable_parameter_type_edited_ = true;
  } else {
    return IO_ERROR;
  }
  skipping_patterns_ = configuration.Get("SKIPPING_PATTERNS");
  const std::string extension = GetWord(configuration, "DUR_EXTENSION_TYPE");
  // An absent key selects the same type as Clear. Another default here would change the type of
  // every voice that does not name one.
  if (extension.empty() || extension == "all_state_dist_with_bug") {
    dur_extension_type_ = DurationExtensionType::ALL_STATE_DIST_WITH_BUG;
  } else if (extension == "all_state_dist") {
    dur_extension_type_ = DurationExtensionType::ALL_STATE_DIST;
  } else if (extension == "one_state_dist") {
    dur_extension_type_ = DurationExtensionType::ONE_STATE_DIST;
  } else {
    return IO_ERROR;
  }
  return StatusCode::CODE_SUCCESS;
}

// Builds the speaker, emotion and timbre codes to the widths set by ReadSizes. In each group
// explicitly listed values win over codes derived from indices.
StatusCode DnnVoice::ReadCodes(const Configuration& configuration) {
  constexpr StatusCode IO_ERROR = StatusCode::CODE_IO_ERROR;
  const std::uint64_t speakers = speaker_context_dimensions_;
  if (speakers != 0) {
    const std::vector<double> listed = GetDoubles(configuration, "SPEAKER_CODE");
    // More values than places would make the copy below write past the end. Fewer are allowed, and
    // the rest stay 0: "0.5" with three dimensions gives {0.5, 0, 0}.
    if (listed.size() > speakers) return IO_ERROR;
    speaker_code_.assign(speakers, 0.0);
    if (!listed.empty()) {
      std::copy(listed.begin(), listed.end(), speaker_code_.begin());
    } else {
      // All indices mark the same single code, so "0,2" with four dimensions gives {1, 0, 1, 0}. A
      // repeated index changes nothing, and an empty list leaves the code all zero.
      for (const std::string& item : GetList(configuration, "SPEAKER_INDEX", ',')) {
        const auto index = FromStr<std::uint64_t>(item);
        if (index >= speakers) return IO_ERROR;
        speaker_code_[index] = 1.0;
      }
    }
  }

  const std::uint64_t emotions = emotion_context_dimensions_;
  // With no emotion inputs, a present EMOTION_CODE still takes this branch, and any row that lists
  // a value is refused because the width is 0.
  if (emotions != 0 || !configuration.Get("EMOTION_CODE").empty()) {
    if (!GetPaddedRows(configuration, "EMOTION_CODE", emotions, emotion_code_list_)) return IO_ERROR;
    if (emotion_code_list_.empty()) {
      // Here each index makes an emotion of its own, unlike the speaker indices. With three
      // dimensions, "2,0" gives {0,0,1} as emotion 0 and {1,0,0} as emotion 1, so list order sets
      // the emotion numbers, and a repeated index yields two emotions with equal codes.
      for (const std::string& item : GetList(configuration, "AVAILABLE_EMOTION_INDICES", ',')) {
        const auto index = FromStr<std::uint64_t>(item);
        if (index >= emotions) return IO_ERROR;
        emotion_code_list_.emplace_back(emotions, 0.0);
        emotion_code_list_.back()[index] = 1.0;
      }
    }
    // Emotion inputs but no emotion to feed them: nothing could be sung.
    if (emotion_code_list_.empty()) return IO_ERROR;
  } else {
    // A voice without emotion inputs still counts as having one emotion, whose code is empty.
    // Per-emotion lists thus have length 1, not 0.
    emotion_code_list_.emplace_back();
  }

  const std::uint64_t timbres = timbre_context_dimensions_;
  // Without timbre inputs the list stays empty and GetNumTimbres gives 0; no placeholder is added
  // as for emotions.
  if (timbres != 0) {
    if (!configuration.Get("TIMBRE_CODE").empty()) {
      if (!GetPaddedRows(configuration, "TIMBRE_CODE", timbres, timbre_code_list_)) return IO_ERROR;
    } else {
      // Default codes form an identity matrix, one timbre per dimension: with two dimensions,
      // {1,0} and {0,1}.
      for (std::uint64_t i = 0; i < timbres; ++i) {
        timbre_code_list_.emplace_back(timbres, 0.0);
        timbre_code_list_.back()[i] = 1.0;
      }
    }
  }
  return StatusCode::CODE_SUCCESS;
}

// Needs the emotion codes in place, as their count is the length of every list here.
StatusCode DnnVoice::ReadPerEmotionLists(const Configuration& configuration) {
  constexpr StatusCode IO_ERROR = StatusCode::CODE_IO_ERROR;
  const std::size_t emotions = emotion_code_list_.size();

  const std::vector<double> speed = GetDoubles(configuration, "SPEED_RATIO");
  if (speed.size() > emotions) return IO_ERROR;
  // One value is spread over all emotions, and a full list is taken as it is. An absent
  // SPEED_RATIO leaves speed_ratio_ empty, with no default of 1 filled in, so readers must allow
  // for an empty vector.
  if (speed.size() == 1) {
    speed_ratio_.assign(emotions, speed.front());
  } else if (speed.size() == emotions) {
    speed_ratio_ = speed;
  } else if (!speed.empty()) {
    return IO_ERROR;
  }
  // Keeps every ratio above zero and finite in range: 0 becomes 0.01 and 500 becomes 100.
  for (double& ratio : speed_ratio_) ratio = std::clamp(ratio, 0.01, 100.0);

  // Defaults go in first because ApplyPerEmotion leaves its target untouched when nothing is
  // listed.
  alpha_.assign(emotions, DEFAULT_ALPHA);
  min_alpha_.assign(emotions, DEFAULT_MIN_ALPHA);
  max_alpha_.assign(emotions, DEFAULT_MAX_ALPHA);
  const std::vector<double> alpha = GetDoubles(configuration, "ALPHA");
  if (!ApplyPerEmotion(alpha, emotions, alpha_)) return IO_ERROR;
  // A listed ALPHA moves its bounds along: 0.6 gives about 0.55 to 0.65. Without it the default
  // bounds stay.
  if (!alpha.empty()) {
    for (std::size_t i = 0; i < emotions; ++i) {
      min_alpha_[i] = alpha_[i] - ALPHA_MARGIN;
      max_alpha_[i] = alpha_[i] + ALPHA_MARGIN;
    }
  }
  // Comes after the derived bounds so that explicit MIN_ALPHA and MAX_ALPHA override them. Either
  // may be listed alone; the other bound then keeps its derived or default value.
  if (!ApplyPerEmotion(GetDoubles(configuration, "MIN_ALPHA"), emotions, min_alpha_) ||
      !ApplyPerEmotion(GetDoubles(configuration, "MAX_ALPHA"), emotions, max_alpha_)) {
    return IO_ERROR;
  }
  return StatusCode::CODE_SUCCESS;
}

StatusCode DnnVoice::ReadDurationModifiers(const Configuration& configuration) {
  // One table drives both lists. The reference members let the loop fill the class's own vectors
  // even though the table is const, since const does not reach through a reference. The variance
  // offset is the distance from a mean to its variance: num_states_ for states, whose means come
  // first as a block, and 1 for the phoneme pair.
  const struct {
    const char* key;
    std::size_t variance_offset;
    std::vector<std::unique_ptr<DnnDurationModifier>>& modifiers;
    std::vector<const IParameterVectorModifier*>& views;
  } lists[] = {
      {"DUR_MODIFICATION", static_cast<std::size_t>(num_states_), dur_modifiers_, dur_modifier_views_},
      {"PDUR_MODIFICATION", 1, pdur_modifiers_, pdur_modifier_views_},
  };
  for (const auto& list : lists) {
    // Each line is a copy that CutBlanks can edit before it is parsed.
    for (std::string line : GetList(configuration, list.key, ';')) {
      auto modifier = std::make_unique<DnnDurationModifier>(pattern_pool_);
      if (!modifier->Load(CutBlanks(line), 0, list.variance_offset)) return StatusCode::CODE_IO_ERROR;
      // The raw pointer has to be taken before the move, after which `modifier` is null. It stays
      // valid when the owning vector grows, because the modifier lives on the heap and only its
      // unique_ptr is moved.
      list.views.push_back(modifier.get());
      list.modifiers.push_back(std::move(modifier));
    }
  }
  return StatusCode::CODE_SUCCESS;
}

// Chooses the manager by RUNTIME_TYPE, compared as written, without trimming or lowering. The
// stream must stand just after the configuration.
StatusCode DnnVoice::LoadRuntime(const Configuration& configuration, IInputStream& stream,
                                 const std::vector<std::string>& folders, unsigned hardware_threads) {
  const std::string runtime = configuration.Get("RUNTIME_TYPE");
  if (runtime == "onnxruntime") {
    auto manager = std::make_unique<DnnOnnxRuntimeManager>(analyzer_, pattern_pool_);
    const StatusCode status = manager->Load(configuration, stream, languages_);
    if (!(status == StatusCode::CODE_SUCCESS)) return status;
    // Ownership passes to the voice only after a successful load; until then dnn_manager_ stays
    // null and a failed manager is destroyed on return.
    dnn_manager_ = std::move(manager);
    return status;
  }
  if (runtime.empty() || runtime == "dynamic_library") {
    const std::string library_name = configuration.Get("LIBRARY_NAME");
    // This runtime is found by library name, so without one there is nothing to look for in the
    // folders.
    if (library_name.empty()) return StatusCode::CODE_IO_ERROR;
    auto manager = std::make_unique<XlaManager>(analyzer_, pattern_pool_);
    // A thread count of 0 means unknown and is raised to 1, so the library is asked for at least
    // one thread.
    const StatusCode status = manager->Load(configuration, stream, library_name.c_str(),
                                            std::max(hardware_threads, 1u), folders);
    if (!(status == StatusCode::CODE_SUCCESS)) return status;
    dnn_manager_ = std::move(manager);
    return status;
  }
  return StatusCode::CODE_IO_ERROR;
}

bool DnnVoice::CheckNumStates() const {
  // Timing records count states in 8 bits; the duration network gives S means, S variances and a phoneme pair.
  if (num_states_ > PdfSequenceInfoGenerator::MAX_STATES) return false;
  const DnnModel* durations = dnn_manager_->GetModel(DURNN, AnalysisLanguage::UNKNOWN);
  // Five states need at least 12 outputs: 5 means, 5 variances and 2 for the phoneme. More are
  // accepted, and without a duration network there is nothing to compare.
  return durations == nullptr || durations->GetNumOutputDimensions() >= 2 * num_states_ + 2;
}

// Rebuilds the input width of each network from the parts concatenated for it and requires exact
// equality. Every addition is guarded, since a wrapped sum could happen to equal a declared width.
// Needs a non-null dnn_manager_.
bool DnnVoice::CheckDimensions() const {
  constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
  const IDnnManager& manager = *dnn_manager_;
  const DnnModel* ffnn = manager.GetModel(FFNN, NONE);
  const DnnModel* cnn1 = manager.GetModel(CNN1, NONE);
  const DnnModel* cnn2 = manager.GetModel(CNN2, NONE);
  // The comparisons below need all three networks; if one is absent the check passes without
  // comparing anything.
  if (ffnn == nullptr || cnn1 == nullptr || cnn2 == nullptr) return true;

  std::uint64_t phoneme_input = phoneme_context_dimensions_;
  bool fits = AddTo(phoneme_input, state_context_dimensions_);
  // The common context network is optional and adds its outputs to the FFNN input only when
  // present. For example, 10 phoneme, 2 state, 64 common and 32 language outputs require an FFNN
  // with 108 inputs.
  if (const DnnModel* common = manager.GetModel(COMMON_CTXNN, NONE)) {
    fits = fits && AddTo(phoneme_input, common->GetNumOutputDimensions());
  }
  if (!languages_.empty()) {
    std::uint64_t unique_outputs = 0;
    for (std::size_t i = 0; i < languages_.size(); ++i) {
      // A language without its context network has no output size to compare.
      const DnnModel* unique = manager.GetModel(UNIQUE_CTXNN, languages_[i]);
      if (unique == nullptr) return false;
      if (i == 0) unique_outputs = unique->GetNumOutputDimensions();
      // The same FFNN serves all languages, so every language network must deliver the same width.
      // Only one of them is added to the sum, as one language feeds a phoneme at a time.
      if (unique->GetNumOutputDimensions() != unique_outputs) return false;
    }
    fits = fits && AddTo(phoneme_input, unique_outputs);
  }
  std::uint64_t frame_input = lf0_context_dimensions_;
  fits = fits && AddTo(frame_input, timbre_context_dimensions_) && AddTo(frame_input, emotion_context_dimensions_) &&
         AddTo(frame_input, speaker_context_dimensions_) && AddTo(frame_input, frame_context_dimensions_) &&
         AddTo(frame_input, ffnn->GetNumOutputDimensions());
  // CNN2 reads everything CNN1 reads plus CNN1's own output. If CNN1 takes 115 inputs and gives
  // 60, CNN2 must take 175.
  std::uint64_t second_input = frame_input;
  fits = fits && AddTo(second_input, cnn1->GetNumOutputDimensions());
  std::uint64_t features = 0;
  for (std::uint64_t dimension : acoustic_feature_dimensions_) fits = fits && AddTo(features, dimension);
  // The acoustic vector is the output of both CNNs together: 60 from CNN1 and 20 from CNN2 require
  // listed feature widths that add up to 80.
  std::uint64_t outputs = cnn1->GetNumOutputDimensions();
  fits = fits && AddTo(outputs, cnn2->GetNumOutputDimensions());
  // The remainders at the end rely on ReadSizes having refused a cnn_min_frames_ of 0, as division
  // by zero is undefined.
  return fits && ffnn->GetNumInputDimensions() == phoneme_input && cnn1->GetNumInputDimensions() == frame_input &&
         cnn2->GetNumInputDimensions() == second_input && features == outputs &&
         cnn1->GetSegmentLength() % cnn_min_frames_ == 0 && cnn2->GetSegmentLength() % cnn_min_frames_ == 0;
}

std::pair<std::uint64_t, std::uint64_t> DnnVoice::GetBeginAndEndIndexOfAcousticFeature(
    const std::string& name) const {
  // Adds up the widths of the features listed before the wanted one. For widths 50, 1 and 3, the
  // third feature has the range {51, 54}. If a name is listed twice, the first one is found.
  std::uint64_t begin = 0;
  for (std::size_t i = 0; i < acoustic_features_.size(); ++i) {
    if (acoustic_features_[i] == name) return {begin, begin + acoustic_feature_dimensions_[i]};
    begin += acoustic_feature_dimensions_[i];
  }
  return {0, 0};
}

std::size_t DnnVoice::GetAcousticFeatureWidth(const std::string& name) const {
  const auto [begin, end] = GetBeginAndEndIndexOfAcousticFeature(name);
  return static_cast<std::size_t>(end - begin);
}

// The position in languages_ selects the entry of hmm_dur_codes_, which ReadSettings fills one per
// language; the lookup is meant for a loaded voice. The returned reference is into the voice and
// ends with the next Clear or load.
const DnnVoice::CodeList& DnnVoice::GetHmmDurCode(AnalysisLanguage language) const {
  const auto found = std::find(languages_.begin(), languages_.end(), language);
  if (found == languages_.end()) return emotion_code_list_;
  return hmm_dur_codes_[static_cast<std::size_t>(found - languages_.begin())];
}

// Fills a voice from ready settings and a manager supplied by the caller, with no stream involved.
// It follows Load's order: sizes, runtime, dimension check, settings, and clears the voice on any
// failure.
StatusCode detail::DnnVoiceFiller::Fill(DnnVoice& voice, const Configuration& settings,
                                        const ManagerMaker& make_manager) {
  voice.Clear();
  StatusCode status = voice.ReadSizes(settings);
  if (status == StatusCode::CODE_SUCCESS) {
    // The maker is called after ReadSizes and receives the voice's own analyzer and pattern pool,
    // so a manager built on them shares the pool with the duration modifiers. A null result is
    // refused before CheckDimensions would dereference it.
    voice.dnn_manager_ = make_manager(voice.analyzer_, voice.pattern_pool_);
    if (voice.dnn_manager_ == nullptr || !voice.CheckDimensions()) status = StatusCode::CODE_IO_ERROR;
  }
  if (status == StatusCode::CODE_SUCCESS) status = voice.ReadSettings(settings);
  if (!(status == StatusCode::CODE_SUCCESS)) voice.Clear();
  return status;
}

}  // namespace dwsinger2
