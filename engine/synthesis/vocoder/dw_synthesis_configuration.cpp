/*
 * Turns the textual SYNTHESIZER_ entries of a configuration into typed fields, and supplies the
 * preset entries for singers and talkers. A preset is written into the configuration first; Set
 * then resets the fields with Clear and reads the keys through small helpers that add the prefix.
 * Helpers that return bool can refuse a value, which ends Set at once with false. Several of them
 * leave a field untouched when its key is empty, so the defaults come from Clear. Some settings
 * are also checked against each other, such as prefetching times against the thread count.
 */
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

#include <limits>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/foundation/dw_string_tokenizer.h"
#include "engine/foundation/dw_string_utils.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/synthesis/vocoder/dw_configuration_values.h"

namespace dwsinger2 {
namespace {

// Added by the reading helpers, so Set names its keys without it. SetAll does not add it, which is
// why the preset tables spell out the full keys.
const std::string PREFIX = "SYNTHESIZER_";

// Absent or empty gives the default; otherwise the value must be an on or off word.
bool GetBinaryFlag(const Configuration& configuration, const std::string& key, bool default_value, bool& out) {
  const std::string value = configuration.Get(PREFIX + key);
  if (value.empty()) {
    out = default_value;
    return true;
  }
  if (IsOnFlag(value)) {
    out = true;
    return true;
  }
  if (IsOffFlag(value)) {
    out = false;
    return true;
  }
  // The value is neither an on nor an off word: `out` keeps what it had and the caller must stop.
  return false;
}

// The result replaces the field outright, with no default passed in. Set uses it for counts that
// Clear puts at 0; unsigned settings with another default, such as the block sizes, go through
// GetWhenPresent instead.
std::uint64_t GetUnsigned(const Configuration& configuration, const std::string& key) {
  return GetUnsignedValue(configuration, PREFIX + key);
}

// Leaves `out` as Clear set it when there is no value to read. It returns nothing, so Set has no
// refusal to test after a call.
template <typename T>
void GetWhenPresent(const Configuration& configuration, const std::string& key, T& out) {
  GetValueWhenPresent(configuration, PREFIX + key, out);
}

// Absent or empty gives `out` unchanged (its default); otherwise the lower-cased word's value from `words`.
template <typename E>
bool GetWord(const Configuration& configuration, const std::string& key,
             const std::vector<std::pair<const char*, E>>& words, E& out) {
  std::string value = configuration.Get(PREFIX + key);
  CutBlanks(value);
  if (value.empty()) return true;
  // The words in the tables must therefore be lower case to match: "Phrase" in the configuration
  // becomes "phrase" and is found.
  ToLower(value);
  for (const auto& [word, e] : words) {
    if (value == word) {
      out = e;
      return true;
    }
  }
  // A word outside the table is refused rather than replaced by the default, so a misspelt setting
  // stops Set.
  return false;
}

bool GetRandomAlgorithmFromConfiguration(const Configuration& configuration, MixedExcitation::RandomAlgorithm& out) {
  return GetWord<MixedExcitation::RandomAlgorithm>(
      configuration, "RANDOM_ALGORITHM",
      {{"gaussian", MixedExcitation::GAUSSIAN}, {"m-sequence", MixedExcitation::M_SEQUENCE}}, out);
}

bool GetExcitationTypeFromConfiguration(const Configuration& configuration, ExcitationType& out) {
  return GetWord<ExcitationType>(configuration, "EXCITATION_TYPE",
                                 {{"simple", ExcitationType::SIMPLE},
                                  {"mixed", ExcitationType::MIXED},
                                  {"fast_mixed", ExcitationType::FAST_MIXED}},
                                 out);
}

bool GetMlpgTypeFromConfiguration(const Configuration& configuration, MlpgType& out) {
  return GetWord<MlpgType>(
      configuration, "MLPG_TYPE",
      {{"fixed", MlpgType::FIXED}, {"phrase", MlpgType::PHRASE}, {"successive", MlpgType::SUCCESSIVE}}, out);
}

// An empty value leaves the extractor invalid; otherwise exactly two comma-separated delimiters that
// name a field of the analyser's format.
bool GetExtractor(const Configuration& configuration, const std::string& key, const LabelAnalyzer& analyzer,
                  LabelContextExtractor& out) {
  const std::string value = configuration.Get(PREFIX + key);
  if (value.empty()) return true;
  StringTokenizer tokenizer(value, ",", false);
  std::vector<std::string> parts = tokenizer.GetTokens();
  // "-,+" splits into "-" and "+" and goes on; a single delimiter without a comma gives one part
  // and is refused.
  if (parts.size() != 2) return false;
  // The analyser decides whether the pair names a field, so the same value can be accepted for one
  // label format and refused for another. `out` is replaced even when the result is invalid.
  out = LabelContextExtractor::Create(analyzer, CutBlanks(parts[0]), CutBlanks(parts[1]));
  return out.IsValid();
}

// A prefetching time may not be negative, nor positive without worker threads.
bool IsPrefetchingTimeAllowed(double seconds, std::uint64_t threads) {
  // With 0 threads, 1.0 second is refused and 0.0 is allowed; with 3 threads both pass. A NaN
  // fails the first comparison and is refused too.
  return seconds >= 0.0 && (threads != 0 || seconds == 0.0);
}

// Keys not listed in `values` keep whatever the configuration already held. A caller's own setting
// for a listed key must be made after the preset, or it is replaced.
void SetAll(Configuration& configuration, const std::vector<std::pair<const char*, const char*>>& values) {
  for (const auto& [key, value] : values) configuration.Set(key, value);
}

}  // namespace

// The constructor relies on this to initialise the plain fields, which have no initialisers in the
// class. A new field must be added here, or it starts with an indeterminate value and can carry
// over from one Set to the next.
void SynthesisConfiguration::Clear() {
  NUM_THREADS = 0;
  FORCED_PHONEME_PARAMETERS = false;
  FORCED_FRAME_PARAMETERS = false;
  PARAMETER_PREFETCHING_TIME = 0.0;
  EXCITATION_PREFETCHING_TIME = 0.0;
  VOCODER_PREFETCHING_TIME = 0.0;
  ALLOW_SKIPPING_STATE = false;
  SHORTENED_SILENCE = false;
  REALIGN_TIMING = false;
  MAX_DURATION_RATE = 0.0;
  MAX_DURATION_VARIANCE = SYNTHESIZER_NO_DATA;
  // One of two flags that default to true, with SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG. Set passes
  // each flag's default to GetBinaryFlag again, so a changed default must be changed in both
  // places.
  PARAMETER_MODIFICATION = true;
  PITCH_ADAPTATION = false;
  RANDOM_ALGORITHM = MixedExcitation::GAUSSIAN;
  EXCITATION_TYPE = ExcitationType::MIXED;
  PARAMETER_LIMITATION = false;
  MEDIAN_FILTER_FOR_PDF_VUV = false;
  SLUR_SMOOTHING = false;
  EQUALIZATION = false;
  FADE_OUT_FRAMES = 0;
  REALTIME_SPEED_CONTROL = false;
  UNBIASED_INTERPOLATION_RATIO_FOR_TIMING = false;
  USE_MAX_MSD_WEIGHT_AMONG_VOICES = false;
  LONG_PHONEME_SMOOTHING = false;
  LONG_PHONEME_SMOOTHING_NUM_FRAMES = 20;
  LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM.clear();
  MLPG_TYPE = MlpgType::FIXED;
  MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM = 600;
  MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM = 1200;
  MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM = 100;
  MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM = 400;
  MLPG_PATTERNS_TO_DIVIDE.clear();
  MLPG_PATTERNS_NOT_TO_DIVIDE.clear();
  MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE.clear();
  // The largest double stands until a key replaces it; the talker preset brings it down to 0.0.
  MLPG_MIN_PACKAGE_LENGTH = std::numeric_limits<double>::max();
  MLPG_SIDE_BUFFER_SIZE = 3;
  VIBRATO_PATTERNS_TO_DIVIDE.clear();
  VIBRATO_PATTERNS_NOT_TO_DIVIDE.clear();
  GENERATION_SKIPPING_PATTERNS.clear();
  SPECTRUM_CHANGER_NUM_STEPS = 0;
  SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG = true;
  SPECTRUM_CHANGER_AVERAGING_RATE = 1.0;
  current_phoneme_extractor.Clear();
  tone_extractor.Clear();
  USE_GIVEN_EXCITATION = false;
}

// Clear has to come first: GetWord, GetWhenPresent and GetExtractor leave a field alone when its
// key is empty, so values from an earlier Set would otherwise survive.
bool SynthesisConfiguration::Set(const Configuration& configuration, const LabelAnalyzer& analyzer) {
  Clear();
  const Configuration& c = configuration;
  NUM_THREADS = GetUnsigned(c, "NUM_THREADS");
  if (!GetBinaryFlag(c, "FORCED_PHONEME_PARAMETERS", false, FORCED_PHONEME_PARAMETERS)) return false;
  if (!GetBinaryFlag(c, "FORCED_FRAME_PARAMETERS", false, FORCED_FRAME_PARAMETERS)) return false;
  GetWhenPresent(c, "PARAMETER_PREFETCHING_TIME", PARAMETER_PREFETCHING_TIME);
  GetWhenPresent(c, "EXCITATION_PREFETCHING_TIME", EXCITATION_PREFETCHING_TIME);
  GetWhenPresent(c, "VOCODER_PREFETCHING_TIME", VOCODER_PREFETCHING_TIME);
  // Needs NUM_THREADS and all three times to have been read already. One disallowed time is enough
  // to refuse the whole configuration.
  for (double seconds : {PARAMETER_PREFETCHING_TIME, EXCITATION_PREFETCHING_TIME, VOCODER_PREFETCHING_TIME}) {
    if (!IsPrefetchingTimeAllowed(seconds, NUM_THREADS)) return false;
  }
  if (!GetBinaryFlag(c, "PITCH_ADAPTATION", false, PITCH_ADAPTATION)) return false;
  if (!GetBinaryFlag(c, "ALLOW_SKIPPING_STATE", false, ALLOW_SKIPPING_STATE)) return false;
  if (!GetBinaryFlag(c, "SHORTENED_SILENCE", false, SHORTENED_SILENCE)) return false;
  if (!GetBinaryFlag(c, "REALIGN_TIMING", false, REALIGN_TIMING)) return false;
  GetWhenPresent(c, "MAX_DURATION_RATE", MAX_DURATION_RATE);
  GetWhenPresent(c, "MAX_DURATION_VARIANCE", MAX_DURATION_VARIANCE);
  if (!GetBinaryFlag(c, "PARAMETER_MODIFICATION", true, PARAMETER_MODIFICATION)) return false;
  if (!GetRandomAlgorithmFromConfiguration(c, RANDOM_ALGORITHM)) return false;
  if (!GetExcitationTypeFromConfiguration(c, EXCITATION_TYPE)) return false;
  if (!GetBinaryFlag(c, "PARAMETER_LIMITATION", false, PARAMETER_LIMITATION)) return false;
  if (!GetBinaryFlag(c, "MEDIAN_FILTER_FOR_PDF_VUV", false, MEDIAN_FILTER_FOR_PDF_VUV)) return false;
  if (!GetBinaryFlag(c, "SLUR_SMOOTHING", false, SLUR_SMOOTHING)) return false;
  if (!GetBinaryFlag(c, "EQUALIZATION", false, EQUALIZATION)) return false;
  FADE_OUT_FRAMES = GetUnsigned(c, "FADE_OUT_FRAMES");
  // Only stored here. Its conflict with excitation and vocoder prefetching is judged in the final
  // return; parameter prefetching may stay on.
  if (!GetBinaryFlag(c, "REALTIME_SPEED_CONTROL", false, REALTIME_SPEED_CONTROL)) return false;
  if (!GetBinaryFlag(c, "UNBIASED_INTERPOLATION_RATIO_FOR_TIMING", false, UNBIASED_INTERPOLATION_RATIO_FOR_TIMING)) {
    return false;
  }
  if (!GetBinaryFlag(c, "USE_MAX_MSD_WEIGHT_AMONG_VOICES", false, USE_MAX_MSD_WEIGHT_AMONG_VOICES)) return false;
  if (!GetBinaryFlag(c, "LONG_PHONEME_SMOOTHING", false, LONG_PHONEME_SMOOTHING)) return false;
  // The two dependent keys are read only when smoothing is on. Otherwise the frame count stays at
  // 20 and the patterns stay cleared, even if the configuration has entries for them.
  if (LONG_PHONEME_SMOOTHING) {
    GetWhenPresent(c, "LONG_PHONEME_SMOOTHING_NUM_FRAMES", LONG_PHONEME_SMOOTHING_NUM_FRAMES);
    LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM = c.Get(PREFIX + "LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM");
  }
  if (!GetMlpgTypeFromConfiguration(c, MLPG_TYPE)) return false;
  GetWhenPresent(c, "MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM", MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM);
  GetWhenPresent(c, "MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM", MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM);
  GetWhenPresent(c, "MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM", MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM);
  GetWhenPresent(c, "MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM", MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM);
  // Pattern lists are stored as plain text without any check here, so a malformed pattern does not
  // make Set return false.
  MLPG_PATTERNS_TO_DIVIDE = c.Get(PREFIX + "MLPG_PATTERNS_TO_DIVIDE");
  MLPG_PATTERNS_NOT_TO_DIVIDE = c.Get(PREFIX + "MLPG_PATTERNS_NOT_TO_DIVIDE");
  MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE = c.Get(PREFIX + "MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE");
  GetWhenPresent(c, "MLPG_MIN_PACKAGE_LENGTH", MLPG_MIN_PACKAGE_LENGTH);
  GetWhenPresent(c, "MLPG_SIDE_BUFFER_SIZE", MLPG_SIDE_BUFFER_SIZE);
  VIBRATO_PATTERNS_TO_DIVIDE = c.Get(PREFIX + "VIBRATO_PATTERNS_TO_DIVIDE");
  VIBRATO_PATTERNS_NOT_TO_DIVIDE = c.Get(PREFIX + "VIBRATO_PATTERNS_NOT_TO_DIVIDE");
  GENERATION_SKIPPING_PATTERNS = c.Get(PREFIX + "GENERATION_SKIPPING_PATTERNS");
  // An empty key is accepted and leaves the extractor invalid, so users of either extractor must
  // test IsValid first. A non-empty value that yields no valid extractor refuses the
  // configuration.
  if (!GetExtractor(c, "LABEL_DELIMITERS_FOR_CURRENT_PHONEME", analyzer, current_phoneme_extractor)) return false;
  if (!GetExtractor(c, "LABEL_DELIMITERS_FOR_TONE", analyzer, tone_extractor)) return false;
  SPECTRUM_CHANGER_NUM_STEPS = GetUnsigned(c, "SPECTRUM_CHANGER_NUM_STEPS");
  if (!GetBinaryFlag(c, "SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG", true, SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG)) {
    return false;
  }
  GetWhenPresent(c, "SPECTRUM_CHANGER_AVERAGING_RATE", SPECTRUM_CHANGER_AVERAGING_RATE);
  if (!GetBinaryFlag(c, "USE_GIVEN_EXCITATION", false, USE_GIVEN_EXCITATION)) return false;
  // Real-time speed control renders as it goes: nothing may be prefetched after the parameters.
  return !REALTIME_SPEED_CONTROL || (EXCITATION_PREFETCHING_TIME == 0.0 && VOCODER_PREFETCHING_TIME == 0.0);
}

// The three prefetching times of 1.0 pass the check in Set only because the thread count is 3;
// setting the threads to 0 means setting all three times to 0 as well. Turning on real-time speed
// control over this preset likewise needs the excitation and vocoder times at 0, or Set returns
// false.
void SetSingerConfiguration(Configuration& configuration) {
  SetAll(configuration, {
                            {"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:,]"},
                            {"SYNTHESIZER_REALIGN_TIMING", "on"},
                            {"SYNTHESIZER_PITCH_ADAPTATION", "on"},
                            {"SYNTHESIZER_PARAMETER_LIMITATION", "on"},
                            {"SYNTHESIZER_MEDIAN_FILTER_FOR_PDF_VUV", "on"},
                            {"SYNTHESIZER_LONG_PHONEME_SMOOTHING", "on"},
                            {"SYNTHESIZER_LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM", "v@*"},
                            {"SYNTHESIZER_SLUR_SMOOTHING", "on"},
                            {"SYNTHESIZER_VIBRATO_PATTERNS_TO_DIVIDE", "*^pau-*,*^sil-*,*^br-*,*^cl-*"},
                            {"SYNTHESIZER_VIBRATO_PATTERNS_NOT_TO_DIVIDE", ""},
                            {"SYNTHESIZER_NUM_THREADS", "3"},
                            {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_GENERATION_SKIPPING_PATTERNS", "*-sil+*"},
                            {"SYNTHESIZER_FORCED_PHONEME_PARAMETERS", "on"},
                            {"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "on"},
                        });
}

// Selects the phrase MLPG type with its dividing patterns, where the singer preset leaves the type
// at its default. It gives delimiters for the current phoneme but none for the tone. Applied over
// a singer preset it does not undo it: entries such as pitch adaptation, which this table lacks,
// stay on. The prefetching times depend on the thread count here too.
void SetTalkerConfiguration(Configuration& configuration) {
  SetAll(configuration, {
                            {"SYNTHESIZER_PARAMETER_LIMITATION", "on"},
                            {"SYNTHESIZER_MEDIAN_FILTER_FOR_PDF_VUV", "on"},
                            {"SYNTHESIZER_MAX_DURATION_VARIANCE", "300.0"},
                            {"SYNTHESIZER_MLPG_TYPE", "phrase"},
                            {"SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE", "*^pau-sil+*,*^sil-pau+*,*^sil-sil+*"},
                            {"SYNTHESIZER_MLPG_PATTERNS_NOT_TO_DIVIDE", "*-pau+sil=*"},
                            {"SYNTHESIZER_MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE", "*-pau+*,*-sil+*"},
                            {"SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", "0.0"},
                            {"SYNTHESIZER_NUM_THREADS", "3"},
                            {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_EXCITATION_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "1.0"},
                            {"SYNTHESIZER_FORCED_PHONEME_PARAMETERS", "on"},
                            {"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "on"},
                            {"SYNTHESIZER_FADE_OUT_FRAMES", "2"},
                            {"SYNTHESIZER_SHORTENED_SILENCE", "on"},
                            {"SYNTHESIZER_LABEL_DELIMITERS_FOR_CURRENT_PHONEME", "-,+"},
                        });
}

}  // namespace dwsinger2
