#pragma once

#include <cstdint>
#include <string>

#include "engine/score/dw_label_context_extractor.h"
#include "engine/synthesis/vocoder/dw_excitation_type.h"
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mlpg_type.h"

namespace dwsinger2 {

class Configuration;
class LabelAnalyzer;

// The SYNTHESIZER_ settings of a configuration, read and checked once for the synthesizer being built.
// Fields keep their key names (without the prefix); after a refused Set the object must not be used.
class SynthesisConfiguration {
 public:
  SynthesisConfiguration() { Clear(); }
  virtual ~SynthesisConfiguration() = default;

  // Every field to its default.
  void Clear();
  // Clear, then read every key; false at the first refused value, leaving the rest unread.
  bool Set(const Configuration& configuration, const LabelAnalyzer& analyzer);

  std::uint64_t NUM_THREADS;
  bool FORCED_PHONEME_PARAMETERS;
  bool FORCED_FRAME_PARAMETERS;
  double PARAMETER_PREFETCHING_TIME;
  double EXCITATION_PREFETCHING_TIME;
  double VOCODER_PREFETCHING_TIME;
  bool ALLOW_SKIPPING_STATE;
  bool SHORTENED_SILENCE;
  bool REALIGN_TIMING;
  double MAX_DURATION_RATE;
  double MAX_DURATION_VARIANCE;
  bool PARAMETER_MODIFICATION;
  bool PITCH_ADAPTATION;
  MixedExcitation::RandomAlgorithm RANDOM_ALGORITHM;
  ExcitationType EXCITATION_TYPE;
  bool PARAMETER_LIMITATION;
  bool MEDIAN_FILTER_FOR_PDF_VUV;
  bool SLUR_SMOOTHING;
  bool EQUALIZATION;
  std::uint64_t FADE_OUT_FRAMES;
  bool REALTIME_SPEED_CONTROL;
  bool UNBIASED_INTERPOLATION_RATIO_FOR_TIMING;
  bool USE_MAX_MSD_WEIGHT_AMONG_VOICES;
  bool LONG_PHONEME_SMOOTHING;
  std::uint64_t LONG_PHONEME_SMOOTHING_NUM_FRAMES;
  std::string LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM;
  MlpgType MLPG_TYPE;
  std::uint64_t MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM;
  std::uint64_t MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM;
  std::uint64_t MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM;
  std::uint64_t MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM;
  std::string MLPG_PATTERNS_TO_DIVIDE;
  std::string MLPG_PATTERNS_NOT_TO_DIVIDE;
  std::string MLPG_PATTERNS_TO_DIVIDE_LONG_PHRASE;
  double MLPG_MIN_PACKAGE_LENGTH;
  std::uint64_t MLPG_SIDE_BUFFER_SIZE;
  std::string VIBRATO_PATTERNS_TO_DIVIDE;
  std::string VIBRATO_PATTERNS_NOT_TO_DIVIDE;
  std::string GENERATION_SKIPPING_PATTERNS;
  std::uint64_t SPECTRUM_CHANGER_NUM_STEPS;
  bool SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG;
  double SPECTRUM_CHANGER_AVERAGING_RATE;
  // From LABEL_DELIMITERS_FOR_CURRENT_PHONEME and LABEL_DELIMITERS_FOR_TONE; invalid when the key is empty.
  LabelContextExtractor current_phoneme_extractor;
  LabelContextExtractor tone_extractor;
  bool USE_GIVEN_EXCITATION;
};

// Inserts or replaces the defaults every singer synthesizer starts from.
void SetSingerConfiguration(Configuration& configuration);
// Inserts or replaces the defaults of a talker synthesizer.
void SetTalkerConfiguration(Configuration& configuration);

}  // namespace dwsinger2
