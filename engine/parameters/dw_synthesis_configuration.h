#pragma once

#include <cstdint>

#include "engine/score/dw_label_context_extractor.h"

namespace dwsinger2 {

// The typed synthesizer settings that the timing generators read, with their defaults. It lives
// beside the parameter nodes so that they can read it without depending on the synthesizer.
class SynthesisConfiguration {
 public:
  virtual ~SynthesisConfiguration() = default;

  std::uint64_t num_threads = 0;  // threads of the synthesizer's task pool (0: no pool)
  bool allow_skipping_state = false;
  bool shortened_silence = false;
  bool realign_timing = false;
  double max_duration_rate = 0;
  double max_duration_variance = -1e10;  // -1e10: no maximum
  bool parameter_modification = true;
  bool unbiased_interpolation_ratio_for_timing = false;
  LabelContextExtractor current_phoneme_extractor;
};

}  // namespace dwsinger2
